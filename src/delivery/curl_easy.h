#pragma once

// Private to the delivery folder: the rest of the program never sees libcurl.

#include <curl/curl.h>
#include <memory>

namespace castellink::delivery::detail {

struct CurlEasyCleanup {
    void operator()(CURL *handle) const noexcept { curl_easy_cleanup(handle); }
};

// One easy handle; it owns the connections it opened and closes them when it goes.
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

// Initialises libcurl once for the process; throws when no handle can be made.
CurlEasy makeCurlEasy();

} // namespace castellink::delivery::detail
