/*
 * Hands out libcurl easy handles, running the process-wide library set-up once on first use and
 * its clean-up at exit; a failed set-up or handle creation throws Error.
 */
#include "delivery/curl_easy.h"

#include "text/error.h"

namespace castellink::delivery::detail {

namespace {

struct CurlGlobal {
    CurlGlobal() { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~CurlGlobal() { curl_global_cleanup(); }
    bool ok = false;
};

} // namespace

CurlEasy makeCurlEasy()
{
    static const CurlGlobal global;
    CurlEasy handle(global.ok ? curl_easy_init() : nullptr);
    if (!handle)
        throw Error(QStringLiteral("The network library could not be initialised."));
    return handle;
}

} // namespace castellink::delivery::detail
