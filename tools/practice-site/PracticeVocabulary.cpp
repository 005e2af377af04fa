// The words the practice site's phrases are made of, as GBK bytes (sources are UTF-8, so each
// word is spelled as escaped bytes with its characters in the comment; a digit after an escape
// starts a literal of its own). No word holds a character outside GB2312, a page marker, or a
// byte the pages or result lines treat specially.
#include "PracticeVocabulary.h"

namespace {
// phones and tablets: products
constexpr std::string_view kPhoneProducts[] = {
    "\xCA\xD6\xBB\xFA",  // 手机
    "\xC6\xBD\xB0\xE5\xB5\xE7\xC4\xD4",  // 平板电脑
    "\xD6\xC7\xC4\xDC\xCA\xD6\xB1\xED",  // 智能手表
};
// phones and tablets: brands
constexpr std::string_view kPhoneBrands[] = {
    "\xBB\xAA\xCE\xAA",  // 华为
    "\xD0\xA1\xC3\xD7",  // 小米
    "\xC6\xBB\xB9\xFB",  // 苹果
    "\xC8\xD9\xD2\xAB",  // 荣耀
    "\xC8\xFD\xD0\xC7",  // 三星
    "vivo",
    "oppo",
    "\xD2\xBB\xBC\xD3",  // 一加
    "\xF7\xC8\xD7\xE5",  // 魅族
};
// phones and tablets: attributes
constexpr std::string_view kPhoneAttributes[] = {
    "5g",
    "\xD5\xDB\xB5\xFE\xC6\xC1",  // 折叠屏
    "\xD1\xA7\xC9\xFA",  // 学生
    "\xC0\xCF\xC8\xCB",  // 老人
    "\xD3\xCE\xCF\xB7",  // 游戏
    "\xC5\xC4\xD5\xD5",  // 拍照
    "\xB4\xF3\xC6\xC1",  // 大屏
};
// phones and tablets: parts
constexpr std::string_view kPhoneParts[] = {
    "\xBF\xC7",  // 壳
    "\xC4\xA4",  // 膜
    "\xD6\xA7\xBC\xDC",  // 支架
    "\xB3\xE4\xB5\xE7\xC6\xF7",  // 充电器
    "\xB3\xE4\xB5\xE7\xCF\xDF",  // 充电线
    "\xB5\xE7\xB3\xD8",  // 电池
    "\xC6\xC1\xC4\xBB",  // 屏幕
};
// phones and tablets: tails
constexpr std::string_view kPhoneTails[] = {
    "\xD4\xF5\xC3\xB4\xBD\xD8\xC6\xC1",  // 怎么截屏
    "\xD4\xF5\xC3\xB4\xBB\xD6\xB8\xB4\xB3\xF6\xB3\xA7\xC9\xE8\xD6\xC3",  // 怎么恢复出厂设置
    "\xD4\xF5\xC3\xB4\xC1\xAC\xBD\xD3\xB5\xE7\xC4\xD4",  // 怎么连接电脑
    "\xB7\xA2\xC8\xC8\xD4\xF5\xC3\xB4\xB0\xEC",  // 发热怎么办
    "\xBF\xA8\xB6\xD9\xD4\xF5\xC3\xB4\xB0\xEC",  // 卡顿怎么办
    "\xD4\xF5\xC3\xB4\xD1\xA1",  // 怎么选
};
// computers and their devices: products
constexpr std::string_view kComputerProducts[] = {
    "\xB1\xCA\xBC\xC7\xB1\xBE\xB5\xE7\xC4\xD4",  // 笔记本电脑
    "\xCC\xA8\xCA\xBD\xB5\xE7\xC4\xD4",  // 台式电脑
    "\xCF\xD4\xCA\xBE\xC6\xF7",  // 显示器
    "\xBC\xFC\xC5\xCC",  // 键盘
    "\xCA\xF3\xB1\xEA",  // 鼠标
    "\xC2\xB7\xD3\xC9\xC6\xF7",  // 路由器
    "\xB4\xF2\xD3\xA1\xBB\xFA",  // 打印机
};
// computers and their devices: brands
constexpr std::string_view kComputerBrands[] = {
    "\xC1\xAA\xCF\xEB",  // 联想
    "\xB4\xF7\xB6\xFB",  // 戴尔
    "\xBB\xDD\xC6\xD5",  // 惠普
    "\xBB\xAA\xCB\xB6",  // 华硕
    "\xBB\xAA\xCE\xAA",  // 华为
    "\xD0\xA1\xC3\xD7",  // 小米
    "\xCE\xA2\xC8\xED",  // 微软
    "\xC9\xF1\xD6\xDB",  // 神舟
};
// computers and their devices: attributes
constexpr std::string_view kComputerAttributes[] = {
    "\xD3\xCE\xCF\xB7",  // 游戏
    "\xB0\xEC\xB9\xAB",  // 办公
    "\xCE\xDE\xCF\xDF",  // 无线
    "\xBB\xFA\xD0\xB5",  // 机械
    "\xC7\xE1\xB1\xA1",  // 轻薄
    "\xB1\xE3\xD0\xAF",  // 便携
    "\xB8\xDF\xCB\xA2",  // 高刷
};
// computers and their devices: parts
constexpr std::string_view kComputerParts[] = {
    "\xC5\xE4\xBC\xFE",  // 配件
    "\xC7\xFD\xB6\xAF",  // 驱动
    "\xB5\xE7\xD4\xB4",  // 电源
    "\xD6\xA7\xBC\xDC",  // 支架
    "\xC9\xA2\xC8\xC8\xC6\xF7",  // 散热器
    "\xB0\xFC",  // 包
};
// computers and their devices: tails
constexpr std::string_view kComputerTails[] = {
    "\xD4\xF5\xC3\xB4\xC1\xAC\xBD\xD3",  // 怎么连接
    "\xD4\xF5\xC3\xB4\xD6\xD8\xD7\xB0\xCF\xB5\xCD\xB3",  // 怎么重装系统
    "\xBF\xAA\xB2\xBB\xC1\xCB\xBB\xFA\xD4\xF5\xC3\xB4\xB0\xEC",  // 开不了机怎么办
    "\xD4\xF5\xC3\xB4\xC9\xE8\xD6\xC3",  // 怎么设置
    "\xC0\xB6\xC6\xC1\xD4\xF5\xC3\xB4\xB0\xEC",  // 蓝屏怎么办
    "\xD4\xF5\xC3\xB4\xD1\xA1",  // 怎么选
};
// sound: products
constexpr std::string_view kAudioProducts[] = {
    "\xB6\xFA\xBB\xFA",  // 耳机
    "\xD2\xF4\xCF\xE4",  // 音箱
    "\xC2\xF3\xBF\xCB\xB7\xE7",  // 麦克风
};
// sound: brands
constexpr std::string_view kAudioBrands[] = {
    "\xCB\xF7\xC4\xE1",  // 索尼
    "\xC2\xFE\xB2\xBD\xD5\xDF",  // 漫步者
    "\xCC\xFA\xC8\xFD\xBD\xC7",  // 铁三角
    "\xD0\xA1\xC3\xD7",  // 小米
    "\xBB\xAA\xCE\xAA",  // 华为
    "\xC6\xBB\xB9\xFB",  // 苹果
    "\xB7\xC9\xC0\xFB\xC6\xD6",  // 飞利浦
};
// sound: attributes
constexpr std::string_view kAudioAttributes[] = {
    "\xC0\xB6\xD1\xC0",  // 蓝牙
    "\xCE\xDE\xCF\xDF",  // 无线
    "\xBD\xB5\xD4\xEB",  // 降噪
    "\xCD\xB7\xB4\xF7\xCA\xBD",  // 头戴式
    "\xC8\xEB\xB6\xFA\xCA\xBD",  // 入耳式
    "\xD4\xCB\xB6\xAF",  // 运动
    "\xD3\xD0\xCF\xDF",  // 有线
    "\xD3\xCE\xCF\xB7",  // 游戏
};
// sound: parts
constexpr std::string_view kAudioParts[] = {
    "\xCC\xD7",  // 套
    "\xB3\xE4\xB5\xE7\xB2\xD6",  // 充电仓
    "\xB6\xFA\xC8\xFB",  // 耳塞
    "\xCF\xDF",  // 线
};
// sound: tails
constexpr std::string_view kAudioTails[] = {
    "\xD4\xF5\xC3\xB4\xC1\xAC\xBD\xD3\xCA\xD6\xBB\xFA",  // 怎么连接手机
    "\xD2\xBB\xB1\xDF\xC3\xBB\xC9\xF9\xD2\xF4\xD4\xF5\xC3\xB4\xB0\xEC",  // 一边没声音怎么办
    "\xD4\xF5\xC3\xB4\xC5\xE4\xB6\xD4",  // 怎么配对
    "\xD2\xF4\xD6\xCA\xD4\xF5\xC3\xB4\xD1\xF9",  // 音质怎么样
};
// cameras: products
constexpr std::string_view kCameraProducts[] = {
    "\xCF\xE0\xBB\xFA",  // 相机
    "\xBE\xB5\xCD\xB7",  // 镜头
    "\xCE\xDE\xC8\xCB\xBB\xFA",  // 无人机
};
// cameras: brands
constexpr std::string_view kCameraBrands[] = {
    "\xBC\xD1\xC4\xDC",  // 佳能
    "\xC4\xE1\xBF\xB5",  // 尼康
    "\xCB\xF7\xC4\xE1",  // 索尼
    "\xB8\xBB\xCA\xBF",  // 富士
    "\xB4\xF3\xBD\xAE",  // 大疆
    "\xCB\xC9\xCF\xC2",  // 松下
};
// cameras: attributes
constexpr std::string_view kCameraAttributes[] = {
    "\xB5\xA5\xB7\xB4",  // 单反
    "\xCE\xA2\xB5\xA5",  // 微单
    "\xB8\xDF\xC7\xE5",  // 高清
    "\xC8\xAB\xBB\xAD\xB7\xF9",  // 全画幅
    "\xD4\xCB\xB6\xAF",  // 运动
    "\xD7\xA8\xD2\xB5",  // 专业
};
// cameras: parts
constexpr std::string_view kCameraParts[] = {
    "\xB0\xFC",  // 包
    "\xB5\xE7\xB3\xD8",  // 电池
    "\xC8\xFD\xBD\xC5\xBC\xDC",  // 三脚架
    "\xB4\xE6\xB4\xA2\xBF\xA8",  // 存储卡
    "\xC2\xCB\xBE\xB5",  // 滤镜
};
// cameras: tails
constexpr std::string_view kCameraTails[] = {
    "\xD4\xF5\xC3\xB4\xC5\xC4\xD5\xD5\xBA\xC3\xBF\xB4",  // 怎么拍照好看
    "\xC8\xEB\xC3\xC5\xCD\xC6\xBC\xF6",  // 入门推荐
    "\xD4\xF5\xC3\xB4\xC1\xAC\xBD\xD3\xCA\xD6\xBB\xFA",  // 怎么连接手机
};
// Apple's own names: products
constexpr std::string_view kAppleProducts[] = {
    "iphone",
    "ipad",
    "macbook",
    "airpods",
};
// Apple's own names: attributes
constexpr std::string_view kAppleAttributes[] = {
    "\xB9\xFA\xD0\xD0",  // 国行
    "\xB8\xDB\xB0\xE6",  // 港版
    "\xC3\xC0\xB0\xE6",  // 美版
    "\xB9\xD9\xBB\xBB",  // 官换
};
// Apple's own names: parts
constexpr std::string_view kAppleParts[] = {
    "pro",
    "max",
    "mini",
    "air",
    "\xBF\xC7",  // 壳
    "\xC4\xA4",  // 膜
    "\xB3\xE4\xB5\xE7\xC6\xF7",  // 充电器
};
// Apple's own names: tails
constexpr std::string_view kAppleTails[] = {
    "\xD4\xF5\xC3\xB4\xBD\xD8\xC6\xC1",  // 怎么截屏
    "\xD4\xF5\xC3\xB4\xBC\xA4\xBB\xEE",  // 怎么激活
    "\xD4\xF5\xC3\xB4\xB1\xB8\xB7\xDD",  // 怎么备份
    "\xD2\xD4\xBE\xC9\xBB\xBB\xD0\xC2",  // 以旧换新
    "\xD4\xF5\xC3\xB4\xB2\xE9\xD0\xF2\xC1\xD0\xBA\xC5",  // 怎么查序列号
};
// game consoles: products
constexpr std::string_view kConsoleProducts[] = {
    "switch", "ps5", "xbox",
    "\xD3\xCE\xCF\xB7\xBB\xFA",  // 游戏机
};
// game consoles: attributes
constexpr std::string_view kConsoleAttributes[] = {
    "\xB9\xFA\xD0\xD0",  // 国行
    "\xB8\xDB\xB0\xE6",  // 港版
    "\xC8\xD5\xB0\xE6",  // 日版
    "\xB1\xE3\xD0\xAF",  // 便携
};
// game consoles: parts
constexpr std::string_view kConsoleParts[] = {
    "\xCA\xD6\xB1\xFA",  // 手柄
    "\xD3\xCE\xCF\xB7",  // 游戏
    "\xBF\xA8\xB4\xF8",  // 卡带
    "\xBB\xE1\xD4\xB1",  // 会员
    "\xB1\xA3\xBB\xA4\xBF\xC7",  // 保护壳
};
// game consoles: tails
constexpr std::string_view kConsoleTails[] = {
    "\xD4\xF5\xC3\xB4\xC1\xAA\xBB\xFA",  // 怎么联机
    "\xD4\xF5\xC3\xB4\xCF\xC2\xD4\xD8\xD3\xCE\xCF\xB7",  // 怎么下载游戏
    "\xD6\xB5\xB5\xC3\xC8\xEB\xCA\xD6\xC2\xF0",  // 值得入手吗
    "\xD4\xF5\xC3\xB4\xC1\xAC\xBD\xD3\xB5\xE7\xCA\xD3",  // 怎么连接电视
};
// large home appliances: products
constexpr std::string_view kApplianceProducts[] = {
    "\xB5\xE7\xCA\xD3",  // 电视
    "\xB1\xF9\xCF\xE4",  // 冰箱
    "\xBF\xD5\xB5\xF7",  // 空调
    "\xCF\xB4\xD2\xC2\xBB\xFA",  // 洗衣机
    "\xC8\xC8\xCB\xAE\xC6\xF7",  // 热水器
};
// large home appliances: brands
constexpr std::string_view kApplianceBrands[] = {
    "\xBA\xA3\xB6\xFB",  // 海尔
    "\xC3\xC0\xB5\xC4",  // 美的
    "\xB8\xF1\xC1\xA6",  // 格力
    "\xBA\xA3\xD0\xC5",  // 海信
    "\xD0\xA1\xC3\xD7",  // 小米
    "\xCB\xC9\xCF\xC2",  // 松下
    "\xCE\xF7\xC3\xC5\xD7\xD3",  // 西门子
    "tcl",
};
// large home appliances: attributes
constexpr std::string_view kApplianceAttributes[] = {
    "\xB1\xE4\xC6\xB5",  // 变频
    "\xBD\xDA\xC4\xDC",  // 节能
    "\xBC\xD2\xD3\xC3",  // 家用
    "\xD6\xC7\xC4\xDC",  // 智能
    "\xBE\xB2\xD2\xF4",  // 静音
    "\xD2\xBB\xBC\xB6\xC4\xDC\xD0\xA7",  // 一级能效
    "\xB4\xF3\xC8\xDD\xC1\xBF",  // 大容量
    "\xD0\xA1\xD0\xCD",  // 小型
};
// large home appliances: parts
constexpr std::string_view kApplianceParts[] = {
    "\xD2\xA3\xBF\xD8\xC6\xF7",  // 遥控器
    "\xC5\xE4\xBC\xFE",  // 配件
    "\xC2\xCB\xCD\xF8",  // 滤网
    "\xB0\xB2\xD7\xB0",  // 安装
};
// large home appliances: tails
constexpr std::string_view kApplianceTails[] = {
    "\xD4\xF5\xC3\xB4\xC7\xE5\xCF\xB4",  // 怎么清洗
    "\xB2\xBB\xD6\xC6\xC0\xE4\xD4\xF5\xC3\xB4\xB0\xEC",  // 不制冷怎么办
    "\xD4\xF5\xC3\xB4\xB0\xB2\xD7\xB0",  // 怎么安装
    "\xCE\xAC\xD0\xDE\xB5\xE7\xBB\xB0",  // 维修电话
    "\xB3\xDF\xB4\xE7\xD4\xF5\xC3\xB4\xD1\xA1",  // 尺寸怎么选
    "\xBA\xC4\xB5\xE7\xC1\xBF\xB4\xF3\xC2\xF0",  // 耗电量大吗
};
// small home appliances: products
constexpr std::string_view kKitchenProducts[] = {
    "\xB5\xE7\xB7\xB9\xEC\xD2",  // 电饭煲
    "\xCE\xA2\xB2\xA8\xC2\xAF",  // 微波炉
    "\xCE\xFC\xB3\xBE\xC6\xF7",  // 吸尘器
    "\xBF\xD5\xC6\xF8\xBE\xBB\xBB\xAF\xC6\xF7",  // 空气净化器
    "\xC9\xA8\xB5\xD8\xBB\xFA\xC6\xF7\xC8\xCB",  // 扫地机器人
    "\xB5\xE7\xB7\xE7\xC9\xC8",  // 电风扇
};
// small home appliances: brands
constexpr std::string_view kKitchenBrands[] = {
    "\xC3\xC0\xB5\xC4",  // 美的
    "\xBE\xC5\xD1\xF4",  // 九阳
    "\xCB\xD5\xB2\xB4\xB6\xFB",  // 苏泊尔
    "\xB4\xF7\xC9\xAD",  // 戴森
    "\xD0\xA1\xC3\xD7",  // 小米
    "\xB7\xC9\xC0\xFB\xC6\xD6",  // 飞利浦
    "\xBF\xC6\xCE\xD6\xCB\xB9",  // 科沃斯
};
// small home appliances: attributes
constexpr std::string_view kKitchenAttributes[] = {
    "\xBC\xD2\xD3\xC3",  // 家用
    "\xD6\xC7\xC4\xDC",  // 智能
    "\xBE\xB2\xD2\xF4",  // 静音
    "\xD0\xA1\xD0\xCD",  // 小型
    "\xC3\xD4\xC4\xE3",  // 迷你
    "\xCE\xDE\xCF\xDF",  // 无线
};
// small home appliances: parts
constexpr std::string_view kKitchenParts[] = {
    "\xC5\xE4\xBC\xFE",  // 配件
    "\xC2\xCB\xCD\xF8",  // 滤网
    "\xC4\xDA\xB5\xA8",  // 内胆
};
// small home appliances: tails
constexpr std::string_view kKitchenTails[] = {
    "\xD4\xF5\xC3\xB4\xC7\xE5\xCF\xB4",  // 怎么清洗
    "\xD3\xD0\xB1\xD8\xD2\xAA\xC2\xF2\xC2\xF0",  // 有必要买吗
    "\xBA\xC4\xB5\xE7\xC1\xBF\xB4\xF3\xC2\xF0",  // 耗电量大吗
};
// clothes and shoes: products
constexpr std::string_view kClothingProducts[] = {
    "\xD4\xCB\xB6\xAF\xD0\xAC",  // 运动鞋
    "\xD3\xF0\xC8\xDE\xB7\xFE",  // 羽绒服
    "\xC1\xAC\xD2\xC2\xC8\xB9",  // 连衣裙
    "\xC5\xA3\xD7\xD0\xBF\xE3",  // 牛仔裤
    "\xCE\xC0\xD2\xC2",  // 卫衣
    "\xB1\xB3\xB0\xFC",  // 背包
};
// clothes and shoes: brands
constexpr std::string_view kClothingBrands[] = {
    "\xC4\xCD\xBF\xCB",  // 耐克
    "\xB0\xA2\xB5\xCF\xB4\xEF\xCB\xB9",  // 阿迪达斯
    "\xC0\xEE\xC4\xFE",  // 李宁
    "\xB0\xB2\xCC\xA4",  // 安踏
    "\xD3\xC5\xD2\xC2\xBF\xE2",  // 优衣库
    "\xB2\xA8\xCB\xBE\xB5\xC7",  // 波司登
    "\xCC\xD8\xB2\xBD",  // 特步
};
// clothes and shoes: attributes
constexpr std::string_view kClothingAttributes[] = {
    "\xC4\xD0\xCA\xBF",  // 男士
    "\xC5\xAE\xCA\xBF",  // 女士
    "\xB6\xF9\xCD\xAF",  // 儿童
    "\xB6\xAC\xBC\xBE",  // 冬季
    "\xCF\xC4\xBC\xBE",  // 夏季
    "\xBC\xD3\xBA\xF1",  // 加厚
    "\xBF\xED\xCB\xC9",  // 宽松
    "\xB4\xF3\xC2\xEB",  // 大码
};
// clothes and shoes: parts
constexpr std::string_view kClothingParts[] = {
    "\xB3\xDF\xC2\xEB\xB1\xED",  // 尺码表
    "\xB4\xEE\xC5\xE4",  // 搭配
    "\xBF\xEE\xCA\xBD",  // 款式
};
// clothes and shoes: tails
constexpr std::string_view kClothingTails[] = {
    "\xD4\xF5\xC3\xB4\xCF\xB4",  // 怎么洗
    "\xB3\xDF\xC2\xEB\xD4\xF5\xC3\xB4\xD1\xA1",  // 尺码怎么选
    "\xB4\xEE\xC5\xE4\xCA\xB2\xC3\xB4",  // 搭配什么
    "\xBB\xE1\xCB\xF5\xCB\xAE\xC2\xF0",  // 会缩水吗
    "\xD4\xF5\xC3\xB4\xB1\xE6\xB1\xF0\xD5\xE6\xBC\xD9",  // 怎么辨别真假
};
// cosmetics: products
constexpr std::string_view kBeautyProducts[] = {
    "\xBF\xDA\xBA\xEC",  // 口红
    "\xC3\xE6\xC4\xA4",  // 面膜
    "\xCF\xB4\xC3\xE6\xC4\xCC",  // 洗面奶
    "\xB7\xC0\xC9\xB9\xCB\xAA",  // 防晒霜
    "\xCF\xE3\xCB\xAE",  // 香水
    "\xB7\xDB\xB5\xD7\xD2\xBA",  // 粉底液
};
// cosmetics: brands
constexpr std::string_view kBeautyBrands[] = {
    "\xC0\xBC\xDE\xA2",  // 兰蔻
    "\xD1\xC5\xCA\xAB\xC0\xBC\xF7\xEC",  // 雅诗兰黛
    "\xB5\xCF\xB0\xC2",  // 迪奥
    "\xC5\xB7\xC0\xB3\xD1\xC5",  // 欧莱雅
    "\xCD\xEA\xC3\xC0\xC8\xD5\xBC\xC7",  // 完美日记
    "\xD7\xD4\xC8\xBB\xCC\xC3",  // 自然堂
    "\xB0\xD9\xC8\xB8\xC1\xE7",  // 百雀羚
};
// cosmetics: attributes
constexpr std::string_view kBeautyAttributes[] = {
    "\xC6\xBD\xBC\xDB",  // 平价
    "\xD1\xA7\xC9\xFA\xB5\xB3",  // 学生党
    "\xC3\xF4\xB8\xD0\xBC\xA1",  // 敏感肌
    "\xB2\xB9\xCB\xAE",  // 补水
    "\xC3\xC0\xB0\xD7",  // 美白
    "\xB3\xD6\xBE\xC3",  // 持久
};
// cosmetics: parts
constexpr std::string_view kBeautyParts[] = {
    "\xC9\xAB\xBA\xC5",  // 色号
    "\xCC\xD7\xD7\xB0",  // 套装
    "\xC0\xF1\xBA\xD0",  // 礼盒
    "\xD0\xA1\xD1\xF9",  // 小样
};
// cosmetics: tails
constexpr std::string_view kBeautyTails[] = {
    "\xB1\xA3\xD6\xCA\xC6\xDA\xB6\xE0\xBE\xC3",  // 保质期多久
    "\xD4\xF5\xC3\xB4\xB1\xE6\xB1\xF0\xD5\xE6\xBC\xD9",  // 怎么辨别真假
    "\xCA\xCA\xBA\xCF\xCA\xB2\xC3\xB4\xB7\xF4\xD6\xCA",  // 适合什么肤质
    "\xD4\xD0\xB8\xBE\xC4\xDC\xD3\xC3\xC2\xF0",  // 孕妇能用吗
};
// food and drink: products
constexpr std::string_view kFoodProducts[] = {
    "\xB2\xE8\xD2\xB6",  // 茶叶
    "\xBF\xA7\xB7\xC8",  // 咖啡
    "\xC4\xCC\xB7\xDB",  // 奶粉
    "\xB7\xE4\xC3\xDB",  // 蜂蜜
    "\xBC\xE1\xB9\xFB",  // 坚果
};
// food and drink: brands
constexpr std::string_view kFoodBrands[] = {
    "\xC8\xB8\xB3\xB2",  // 雀巢
    "\xD2\xC1\xC0\xFB",  // 伊利
    "\xC3\xC9\xC5\xA3",  // 蒙牛
    "\xB7\xC9\xBA\xD7",  // 飞鹤
    "\xD0\xC7\xB0\xCD\xBF\xCB",  // 星巴克
    "\xC8\xFD\xD6\xBB\xCB\xC9\xCA\xF3",  // 三只松鼠
};
// food and drink: attributes
constexpr std::string_view kFoodAttributes[] = {
    "\xD3\xD0\xBB\xFA",  // 有机
    "\xB5\xCD\xD6\xAC",  // 低脂
    "\xCE\xDE\xCC\xC7",  // 无糖
    "\xD5\xFD\xD7\xDA",  // 正宗
    "\xCC\xD8\xB2\xFA",  // 特产
    "\xC9\xA2\xD7\xB0",  // 散装
};
// food and drink: parts
constexpr std::string_view kFoodParts[] = {
    "\xC0\xF1\xBA\xD0",  // 礼盒
    "\xCC\xD7\xD7\xB0",  // 套装
    "\xB0\xFC\xD7\xB0",  // 包装
};
// food and drink: tails
constexpr std::string_view kFoodTails[] = {
    "\xD4\xF5\xC3\xB4\xC5\xDD",  // 怎么泡
    "\xB1\xA3\xD6\xCA\xC6\xDA\xB6\xE0\xBE\xC3",  // 保质期多久
    "\xB9\xA6\xD0\xA7\xD3\xEB\xD7\xF7\xD3\xC3",  // 功效与作用
    "\xD4\xF5\xC3\xB4\xB1\xA3\xB4\xE6",  // 怎么保存
    "\xD2\xBB\xCC\xEC\xB3\xD4\xB6\xE0\xC9\xD9",  // 一天吃多少
};
// vehicles: products
constexpr std::string_view kVehicleProducts[] = {
    "\xC6\xFB\xB3\xB5",  // 汽车
    "\xB5\xE7\xB6\xAF\xB3\xB5",  // 电动车
    "\xD7\xD4\xD0\xD0\xB3\xB5",  // 自行车
    "\xC4\xA6\xCD\xD0\xB3\xB5",  // 摩托车
};
// vehicles: brands
constexpr std::string_view kVehicleBrands[] = {
    "\xB1\xC8\xD1\xC7\xB5\xCF",  // 比亚迪
    "\xCC\xD8\xCB\xB9\xC0\xAD",  // 特斯拉
    "\xB7\xE1\xCC\xEF",  // 丰田
    "\xB1\xBE\xCC\xEF",  // 本田
    "\xB4\xF3\xD6\xDA",  // 大众
    "\xD1\xC5\xB5\xCF",  // 雅迪
    "\xB0\xAE\xC2\xEA",  // 爱玛
    "\xBD\xDD\xB0\xB2\xCC\xD8",  // 捷安特
};
// vehicles: attributes
constexpr std::string_view kVehicleAttributes[] = {
    "\xD0\xC2\xC4\xDC\xD4\xB4",  // 新能源
    "\xBC\xD2\xD3\xC3",  // 家用
    "\xD4\xBD\xD2\xB0",  // 越野
    "\xD5\xDB\xB5\xFE",  // 折叠
    "\xC9\xBD\xB5\xD8",  // 山地
    "\xBB\xEC\xB6\xAF",  // 混动
};
// vehicles: parts
constexpr std::string_view kVehicleParts[] = {
    "\xC2\xD6\xCC\xA5",  // 轮胎
    "\xB5\xE7\xB3\xD8",  // 电池
    "\xD7\xF9\xD2\xCE",  // 座椅
    "\xB3\xE4\xB5\xE7\xD7\xAE",  // 充电桩
    "\xCD\xB7\xBF\xF8",  // 头盔
    "\xB1\xA3\xCF\xD5",  // 保险
};
// vehicles: tails
constexpr std::string_view kVehicleTails[] = {
    "\xD4\xF5\xC3\xB4\xB1\xA3\xD1\xF8",  // 怎么保养
    "\xD0\xF8\xBA\xBD\xB6\xE0\xC9\xD9\xB9\xAB\xC0\xEF",  // 续航多少公里
    "\xD3\xCD\xBA\xC4\xD4\xF5\xC3\xB4\xD1\xF9",  // 油耗怎么样
    "\xC9\xCF\xC5\xC6\xC1\xF7\xB3\xCC",  // 上牌流程
    "\xB4\xFB\xBF\xEE\xD4\xF5\xC3\xB4\xCB\xE3",  // 贷款怎么算
};
// pet food: products
constexpr std::string_view kPetProducts[] = {
    "\xC3\xA8\xC1\xB8",  // 猫粮
    "\xB9\xB7\xC1\xB8",  // 狗粮
    "\xC3\xA8\xC9\xB0",  // 猫砂
};
// pet food: brands
constexpr std::string_view kPetBrands[] = {
    "\xBB\xCA\xBC\xD2",  // 皇家
    "\xBF\xCA\xCD\xFB",  // 渴望
    "\xB2\xAE\xC4\xC9\xCC\xEC\xB4\xBF",  // 伯纳天纯
    "\xB1\xC8\xC8\xF0\xBC\xAA",  // 比瑞吉
};
// pet food: attributes
constexpr std::string_view kPetAttributes[] = {
    "\xD3\xD7\xC3\xA8",  // 幼猫
    "\xB3\xC9\xC3\xA8",  // 成猫
    "\xD3\xD7\xC8\xAE",  // 幼犬
    "\xCE\xDE\xB9\xC8",  // 无谷
    "\xCC\xEC\xC8\xBB",  // 天然
};
// pet food: parts
constexpr std::string_view kPetParts[] = {
    "\xCA\xD4\xB3\xD4\xD7\xB0",  // 试吃装
    "\xB4\xF3\xB0\xFC\xD7\xB0",  // 大包装
};
// pet food: tails
constexpr std::string_view kPetTails[] = {
    "\xD4\xF5\xC3\xB4\xBB\xBB\xC1\xB8",  // 怎么换粮
    "\xD2\xBB\xCC\xEC\xCE\xB9\xB6\xE0\xC9\xD9",  // 一天喂多少
    "\xB1\xA3\xD6\xCA\xC6\xDA\xB6\xE0\xBE\xC3",  // 保质期多久
};
// every head word: places and times, written first
constexpr std::string_view kCommonAttributes[] = {
    "\xD7\xEE\xD0\xC2",  // 最新
    "2025\xC4\xEA",  // 2025年
    "\xB1\xB1\xBE\xA9",  // 北京
    "\xC9\xCF\xBA\xA3",  // 上海
    "\xB9\xE3\xD6\xDD",  // 广州
    "\xC9\xEE\xDB\xDA",  // 深圳
    "\xB8\xBD\xBD\xFC",  // 附近
};
// every head word: question, comparison, purchase and navigation words
constexpr std::string_view kCommonTails[] = {
    "\xD4\xF5\xC3\xB4\xD1\xF9",  // 怎么样
    "\xCA\xC7\xCA\xB2\xC3\xB4",  // 是什么
    "\xD3\xD0\xC4\xC4\xD0\xA9",  // 有哪些
    "\xBA\xC3\xB2\xBB\xBA\xC3",  // 好不好
    "\xB6\xE0\xC9\xD9\xC7\xAE",  // 多少钱
    "\xC4\xC4\xB8\xF6\xBA\xC3",  // 哪个好
    "\xB6\xD4\xB1\xC8",  // 对比
    "\xC5\xC5\xD0\xD0\xB0\xF1",  // 排行榜
    "\xCD\xC6\xBC\xF6",  // 推荐
    "\xB9\xD9\xCD\xF8",  // 官网
    "\xCD\xBC\xC6\xAC",  // 图片
    "\xCA\xD3\xC6\xB5",  // 视频
    "\xB9\xA5\xC2\xD4",  // 攻略
    "\xBD\xCC\xB3\xCC",  // 教程
    "\xB4\xF3\xC8\xAB",  // 大全
    "\xC8\xEB\xC3\xC5",  // 入门
    "\xBC\xBC\xC7\xC9",  // 技巧
};
// every head word of the vocabulary: attributes
constexpr std::string_view kGoodsAttributes[] = {
    "\xD0\xC2\xBF\xEE",  // 新款
    "\xB6\xFE\xCA\xD6",  // 二手
    "\xD5\xFD\xC6\xB7",  // 正品
    "\xB1\xE3\xD2\xCB",  // 便宜
    "\xB8\xDF\xB6\xCB",  // 高端
    "\xB9\xFA\xB2\xFA",  // 国产
    "\xBD\xF8\xBF\xDA",  // 进口
    "2025\xBF\xEE",  // 2025款
};
// every head word of the vocabulary: tails
constexpr std::string_view kGoodsTails[] = {
    "\xD4\xF5\xC3\xB4\xD3\xC3",  // 怎么用
    "\xD6\xB5\xB5\xC3\xC2\xF2\xC2\xF0",  // 值得买吗
    "\xBA\xC3\xD3\xC3\xC2\xF0",  // 好用吗
    "\xC4\xC4\xB8\xF6\xC5\xC6\xD7\xD3\xBA\xC3",  // 哪个牌子好
    "\xC6\xC0\xB2\xE2",  // 评测
    "\xCA\xAE\xB4\xF3\xC6\xB7\xC5\xC6",  // 十大品牌
    "\xD0\xD4\xBC\xDB\xB1\xC8",  // 性价比
    "\xBC\xDB\xB8\xF1",  // 价格
    "\xC4\xC4\xC0\xEF\xC2\xF2",  // 哪里买
    "\xB1\xA8\xBC\xDB",  // 报价
    "\xD3\xC5\xBB\xDD",  // 优惠
    "\xCD\xC5\xB9\xBA",  // 团购
    "\xC5\xFA\xB7\xA2",  // 批发
    "\xB4\xF2\xD5\xDB",  // 打折
    "\xB9\xD9\xB7\xBD\xC6\xEC\xBD\xA2\xB5\xEA",  // 官方旗舰店
    "\xCA\xDB\xBA\xF3",  // 售后
    "\xCE\xAC\xD0\xDE",  // 维修
};

constexpr WordCategory kCategories[] = {
    {kPhoneProducts, kPhoneBrands, kPhoneAttributes, kPhoneParts, kPhoneTails},
    {kComputerProducts, kComputerBrands, kComputerAttributes, kComputerParts, kComputerTails},
    {kAudioProducts, kAudioBrands, kAudioAttributes, kAudioParts, kAudioTails},
    {kCameraProducts, kCameraBrands, kCameraAttributes, kCameraParts, kCameraTails},
    {kAppleProducts, {}, kAppleAttributes, kAppleParts, kAppleTails},
    {kConsoleProducts, {}, kConsoleAttributes, kConsoleParts, kConsoleTails},
    {kApplianceProducts, kApplianceBrands, kApplianceAttributes, kApplianceParts, kApplianceTails},
    {kKitchenProducts, kKitchenBrands, kKitchenAttributes, kKitchenParts, kKitchenTails},
    {kClothingProducts, kClothingBrands, kClothingAttributes, kClothingParts, kClothingTails},
    {kBeautyProducts, kBeautyBrands, kBeautyAttributes, kBeautyParts, kBeautyTails},
    {kFoodProducts, kFoodBrands, kFoodAttributes, kFoodParts, kFoodTails},
    {kVehicleProducts, kVehicleBrands, kVehicleAttributes, kVehicleParts, kVehicleTails},
    {kPetProducts, kPetBrands, kPetAttributes, kPetParts, kPetTails},
};
}  // namespace

std::span<const WordCategory> WordCategories()
{
    return kCategories;
}

std::span<const std::string_view> CommonAttributes()
{
    return kCommonAttributes;
}

std::span<const std::string_view> CommonTails()
{
    return kCommonTails;
}

std::span<const std::string_view> GoodsAttributes()
{
    return kGoodsAttributes;
}

std::span<const std::string_view> GoodsTails()
{
    return kGoodsTails;
}
