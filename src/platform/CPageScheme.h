#pragma once

#include <string>

/// Serves the embedded page files to WebKit under the "res" scheme, for example
/// "res://vocarell/lesson.html". The scheme is registered once per process on WebKit's
/// default context, before the first web view loads anything. The script libraries of the
/// system's JavaScript folder are served under it too.
class CPageScheme
{
public:
    static constexpr const char* Scheme = "res";

    /// Addresses under this folder of the scheme ("res://vocarell/javascript/chart.js/...")
    /// serve the files of the system's JavaScript folder.
    static constexpr const char* SystemScriptPrefix = "javascript/";
    /// The system's JavaScript folder: "/usr/share/javascript", or the folder that
    /// VOCARELL_JAVASCRIPT_DIR names.
    static std::string SystemScriptFolder();

    /// Registers the scheme; later calls do nothing.
    static void Register();

    /// The address of an embedded page file.
    static std::string UrlOf(const std::string& fileName);

    /// The embedded file name an address of this scheme refers to ("" when it names none).
    static std::string FileNameOf(const std::string& url);
};
