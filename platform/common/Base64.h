#pragma once
// Base64 (RFC 4648, with padding) of a run's record for its post: our own on
// the desktop, the browser's own (btoa) on the page.
#include <string>

std::string base64(const std::string& bytes);
