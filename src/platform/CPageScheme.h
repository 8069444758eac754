#pragma once

#include <string>

/// Serves the embedded page files to WebKit under the "res" scheme, for example
/// "res://vocarell/lesson.html". The scheme is registered once per process on WebKit's
/// default context, before the first web view loads anything.
class CPageScheme
{
public:
    static constexpr const char* Scheme = "res";

    /// Registers the scheme; later calls do nothing.
    static void Register();

    /// The address of an embedded page file.
    static std::string UrlOf(const std::string& fileName);

    /// The embedded file name an address of this scheme refers to ("" when it names none).
    static std::string FileNameOf(const std::string& url);
};
