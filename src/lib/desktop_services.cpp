/*
 * Serves the commands that reach outside the book: the default folder, writing and showing a PDF,
 * and the feedback mail. Each goes through the platform object of the app for what depends on the
 * desktop, and answers JSON text, with "null" where there is nothing to tell. The file-local
 * helpers report system errors as text taken from errno.
 */
#include "desktop_services.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "app_info.h"
#include "base64.h"
#include "command_bodies.h"
#include "folders.h"
#include "json_text.h"
#include "os_error.h"

namespace velloquine {
namespace {

// Chosen by the preprocessor, so this and the architecture name the build's target, not the
// machine it runs on.
constexpr const char* kBuildOs =
#if defined(__linux__)
    "linux";
#elif defined(__APPLE__)
    "macos";
#elif defined(_WIN32)
    "windows";
#else
    "unknown";
#endif

constexpr const char* kBuildArch =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#elif defined(__i386__)
    "x86";
#else
    "unknown";
#endif

// Lowercases ASCII letters only, so "A.PDF" passes whatever the locale.
bool ends_with_pdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".pdf";
}

Status write_whole_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return fail(os_error_text(errno));
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved at once because fclose may overwrite errno. The file is closed even after a failed
  // write, and fclose can itself fail while flushing buffered bytes, so its result counts too.
  const int write_error = errno;
  if (std::fclose(file) != 0) return fail(os_error_text(errno));
  if (!written) return fail(os_error_text(write_error));
  return done();
}

}  // namespace

std::string build_platform_text() { return std::string(kBuildOs) + " " + kBuildArch; }

// Works byte by byte: a space becomes "%20" and the three UTF-8 bytes of an em dash become
// "%E2%80%94". Three times the input is therefore the longest result.
std::string percent_encode_mail(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Without the unsigned cast, a byte above 127 could be negative and index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string feedback_mail_url(const std::string& address) {
  const std::string version = kAppVersion;
  const std::string subject = std::string(kProductName) + " feedback (" + version + ")";
  const std::string body =
      "\n\n\n\u2014\n" + std::string(kProductName) + " " + version + " \u00b7 " + build_platform_text();
  // Encoding keeps spaces, line breaks and "&" in the subject or body from breaking up the URL.
  return "mailto:" + address + "?subject=" + percent_encode_mail(subject) + "&body=" + percent_encode_mail(body);
}

CommandResult default_books_dir_command(AppHandle& app) {
  const auto documents = app.platform.documents_dir();
  if (!documents) return fail("unknown path");
  const std::string folder = join_path(*documents, kProductName);
  if (auto made = make_folders(folder); !made) return made.failure();
  return json_string_text(folder);
}

CommandResult save_pdf_command(AppHandle& app, const std::string& path, const std::string& base64) {
  if (!ends_with_pdf(path)) return fail("Only PDFs can be saved here.");
  auto bytes = decode_base64_strict(base64);
  if (!bytes) return bytes.failure();
  // The path goes to fopen as a C string, which ends at the first NUL, so the name opened could
  // differ from the one whose ending was checked. All three checks come before anything is
  // written.
  if (holds_nul(path)) return fail(kNulInFileNameText);
  if (auto written = write_whole_file(path, *bytes); !written) return written.failure();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(os_error_text(errno));
  if (auto opened = app.platform.open_with_default_handler(path); !opened) return opened.failure();
  return std::string("null");
}

// The outcome of opening the mail program is dropped, so the page gets "null" either way.
CommandResult send_feedback_command(AppHandle& app, const std::string& address) {
  (void)app.platform.open_with_default_handler(feedback_mail_url(address));
  return std::string("null");
}

}  // namespace velloquine
