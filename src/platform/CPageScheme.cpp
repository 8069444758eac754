/*
 * Answers WebKit's requests for addresses of the program's own scheme. Once Register() has run,
 * OnSchemeRequest() turns each address into a file name with FileNameOf(), tries the system's
 * script folder, then the embedded files, and otherwise finishes the request with an error.
 * UrlOf() and FileNameOf() build and take apart the same prefix, so they must change together.
 */
#include "CPageScheme.h"

#include "EmbeddedFiles.h"

#include <webkit2/webkit2.h>

#include <cstdlib>

namespace
{
const char* const Host = "vocarell";

const char* MimeTypeOf(const std::string& name)
{
    auto endsWith = [&name](const char* suffix)
    {
        // The length is compared first, because the unsigned subtraction would wrap for a name
        // shorter than the suffix.
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".html"))
        return "text/html";
    if (endsWith(".js"))
        return "text/javascript";
    if (endsWith(".css"))
        return "text/css";
    if (endsWith(".svg"))
        return "image/svg+xml";
    return "application/octet-stream";
}

/// Serves a file of the system's JavaScript folder, where Debian puts the script libraries
/// the program's pages use; false when the name is none of its files.
bool ServeSystemScript(WebKitURISchemeRequest* request, const std::string& name)
{
    const std::string prefix = CPageScheme::SystemScriptPrefix;
    // A name with ".." anywhere is refused, so it cannot lead up and out of the script folder.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.find("..") != std::string::npos)
        return false;
    // With the default folder, "javascript/chart.js/a.js" becomes
    // "/usr/share/javascript/chart.js/a.js".
    const std::string path = CPageScheme::SystemScriptFolder() + "/" + name.substr(prefix.size());
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInputStream* stream = g_file_read(file, nullptr, nullptr);
    g_object_unref(file);
    // Nothing has been sent to WebKit yet, so the caller can still look for an embedded file.
    if (!stream)
        return false;
    // The -1 says the length is not known; WebKit reads until the stream ends. The request holds
    // its own reference to the stream, so ours is given up right after.
    webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, MimeTypeOf(name));
    g_object_unref(stream);
    return true;
}

void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer)
{
    const std::string name = CPageScheme::FileNameOf(webkit_uri_scheme_request_get_uri(request));
    if (!name.empty() && ServeSystemScript(request, name))
        return;
    const EmbeddedFile* file = name.empty() ? nullptr : FindEmbeddedFile(name);
    if (!file)
    {
        // A request has to be finished in this case too, or the page would go on waiting for the
        // file.
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No such page file: %s",
                                    webkit_uri_scheme_request_get_uri(request));
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The data is static, so the stream can point at it without copying.
    GInputStream* stream =
        g_memory_input_stream_new_from_data(file->data, static_cast<gssize>(file->size), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(file->size),
                                     MimeTypeOf(name));
    g_object_unref(stream);
}
} // namespace

void CPageScheme::Register()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, Scheme, OnSchemeRequest, nullptr, nullptr);
}

std::string CPageScheme::SystemScriptFolder()
{
    const char* folder = std::getenv("VOCARELL_JAVASCRIPT_DIR");
    // A variable that is set but empty counts as not set.
    return folder && *folder ? folder : "/usr/share/javascript";
}

std::string CPageScheme::UrlOf(const std::string& fileName)
{
    return std::string(Scheme) + "://" + Host + "/" + fileName;
}

std::string CPageScheme::FileNameOf(const std::string& url)
{
    const std::string prefix = std::string(Scheme) + "://" + Host + "/";
    if (url.compare(0, prefix.size(), prefix) != 0)
        return "";
    std::string rest = url.substr(prefix.size());
    const auto end = rest.find_first_of("?#");
    if (end != std::string::npos)
        rest.erase(end);
    return rest;
}
