#include "ChineseSortKey.h"

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unicode/ucol.h>
#endif

#ifdef Q_OS_WIN

QByteArray ChineseSortKey(const QString &text)
{
    const auto source = reinterpret_cast<LPCWSTR>(text.utf16());
    const int size = static_cast<int>(text.size());
    const int length =
        LCMapStringEx(L"zh-CN", LCMAP_SORTKEY, source, size, nullptr, 0, nullptr, nullptr, 0);
    QByteArray key(length, '\0');
    LCMapStringEx(L"zh-CN", LCMAP_SORTKEY, source, size, reinterpret_cast<LPWSTR>(key.data()),
                  length, nullptr, nullptr, 0);
    // The key ends with a zero byte, which orders nothing.
    key.chop(1);
    return key;
}

#else

namespace {

struct CollatorClose
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};

// Set as QCollator sets its ICU collator, so both order alike.
UCollator *OpenChineseCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("zh_CN", &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return collator;
}

}  // namespace

QByteArray ChineseSortKey(const QString &text)
{
    // One collator per thread: ICU collators may not be used by two threads at once.
    thread_local const std::unique_ptr<UCollator, CollatorClose> collator(OpenChineseCollator());
    const auto source = reinterpret_cast<const UChar *>(text.utf16());
    const auto size = static_cast<int32_t>(text.size());
    QByteArray key(64, '\0');
    int32_t length = ucol_getSortKey(collator.get(), source, size,
                                     reinterpret_cast<uint8_t *>(key.data()), key.size());
    if (length > key.size()) {
        key.resize(length);
        length = ucol_getSortKey(collator.get(), source, size,
                                 reinterpret_cast<uint8_t *>(key.data()), key.size());
    }
    // The key ends with a zero byte, which orders nothing.
    key.resize(length > 0 ? length - 1 : 0);
    return key;
}

#endif
