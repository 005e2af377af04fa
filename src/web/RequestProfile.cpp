#include "RequestProfile.h"

#include "web/HttpProxy.h"

namespace {

void AddHeader(std::string &text, std::string_view name, std::string_view value)
{
    text += name;
    text += ": ";
    text += value;
    text += "\r\n";
}

}  // namespace

std::string RequestText(const Url &url, std::string_view referer, std::string_view cookies,
                        const HttpProxy *proxy)
{
    // Written by hand: the order and the exact set of headers are what the sites see.
    std::string text = "GET " + (proxy ? url.Text() : url.target) + " HTTP/1.1\r\n";
    AddHeader(text, "Connection", "Keep-Alive");
    AddHeader(text, "Content-Type", "application/x-www-form-urlencoded");
    AddHeader(text, "Cache-control", "no-cache");
    AddHeader(text, "Host", url.HostHeader());
    AddHeader(text, "Accept", kProfileAccept);
    AddHeader(text, "Accept-Language", "zh-cn");
    AddHeader(text, "Referer", referer);
    AddHeader(text, "User-Agent", kProfileUserAgent);
    if (!cookies.empty())
        AddHeader(text, "Cookie", cookies);
    // The proxy takes this header off before it forwards the request.
    if (proxy && !proxy->authorization.empty())
        AddHeader(text, "Proxy-Authorization", proxy->authorization);
    text += "\r\n";
    return text;
}
