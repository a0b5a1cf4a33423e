// What the server writes itself: formatted text, bytes, the status line with its fixed header
// lines, and the error responses. Header lines wait in the output buffer and leave with the first
// body bytes (see HTTPDoc.h).
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

#include "runtime/TextHelpers.h"
#include "server/GateRules.h"
#include "server/HTTPDoc.h"
#include "server/HTTPDocParser.h"
#include "server/HULM.h"

namespace {

// One formatted text is at most this many characters (the 32,768-byte write buffer).
constexpr int kMaxFormatted = 32767;

}  // namespace

// Formats into a 32,768-byte string and hands the result to SendBinaryToHost, so any header lines
// waiting in output_ leave with it; answers that call's result, 1 when the buffer cannot be made,
// -1 on any other exception.
int HTTPDoc::SendToHost(int caller, const char* format, ...) {
  try {
    std::string text;
    try {
      text.resize(kMaxFormatted + 1);
    } catch (const std::bad_alloc&) {
      MainLog().LogError(__LINE__, LOG_SOURCE, caller,
                         "Unable to allocate pszOut buffer in SendToHost()");
      return 1;
    }
    va_list args;
    va_start(args, format);
    // vsnprintf answers the full length the text would need, not what it wrote, which is how an
    // overlong text is caught; a null format counts as an empty text.
    const int length = std::vsnprintf(text.data(), text.size(), format ? format : "", args);
    va_end(args);
    // A formatting error sends an empty body, which still sends any waiting header lines.
    if (length < 0) {
      text.clear();
    } else if (length > kMaxFormatted) {
      MainLog().LogError(__LINE__, LOG_SOURCE, caller, "Buffer overflow in SendToHost() %d",
                         length);
      text.resize(kMaxFormatted);
    } else {
      text.resize(static_cast<std::size_t>(length));
    }
    return SendBinaryToHost(text.data(), static_cast<int>(text.size()));
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, caller,
                         "Exception error caught in function HTTPDoc::SendToHost()- Called from %d",
                         caller);
    return -1;
  }
}

// Answers the body bytes sent, not counting header bytes that left with them; 1 without a
// connection, -1 on an exception. A null pointer or a negative length becomes an empty body.
int HTTPDoc::SendBinaryToHost(const void* bytes, int length) {
  try {
    if (connection_ == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__, "Invalid client socket");
      return 1;
    }
    if (bytes == nullptr || length < 0) length = 0;
    const long sent = SendGathered(bytes, static_cast<std::size_t>(length));
    // Nothing sent is a failure only when body bytes were asked for; a negative result is always
    // logged.
    if (sent <= 0 && (sent < 0 || length > 0)) LogSendFailure(length);
    return static_cast<int>(sent);
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::SendBinaryToHost()");
    return -1;
  }
}

// Sends the waiting header lines and the body in one gathered call, then takes off the header
// bytes. Example: 200 waiting bytes and a 1,000-byte body fully sent gives 1,200, answered as
// 1,000; 150 sent answers 0, since not even the header left; a negative result answers -1.
long HTTPDoc::SendGathered(const void* bytes, std::size_t length) {
  const std::string_view body(static_cast<const char*>(bytes), bytes ? length : 0);
  const std::size_t waiting = output_.size();
  const long sent = connection_->SendGathered(output_, body);
  // The waiting lines are dropped whatever the outcome, so a later send never repeats them.
  output_.clear();
  if (sent < 0) return -1;
  return sent > static_cast<long>(waiting) ? sent - static_cast<long>(waiting) : 0;
}

// Sends the waiting header lines without a body; true when there were none, there is no
// connection, or all went out; false, and logged, when fewer were sent.
bool HTTPDoc::FlushOutput() {
  if (output_.empty() || connection_ == nullptr) return true;
  const int length = static_cast<int>(output_.size());
  const long sent = connection_->SendGathered(output_, {});
  output_.clear();
  if (sent < length) {
    LogSendFailure(length);
    return false;
  }
  return true;
}

void HTTPDoc::LogSendFailure(int length) {
  // Reports errno as it stands at the call, as the code of the failed send.
  MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                     "Error sending results to browser, tried to send %d bytes, rc = %d", length,
                     errno);
}

// Finds the code in the server's status table and copies its reason phrase and sentence into the
// caller's buffers; both are emptied first, so any failure leaves empty texts. Answers the
// LinkList result: LL_OK when found, LL_NO_RECORD without a table, LL_FAILURE on an exception.
int HTTPDoc::GetStatusDescription(char* definition, int definitionSize, char* description,
                                  int descriptionSize, int code) {
  try {
    if (definition != nullptr && definitionSize > 0) definition[0] = '\0';
    if (description != nullptr && descriptionSize > 0) description[0] = '\0';
    LinkList* table = server_ != nullptr ? server_->GetStatusTable() : nullptr;
    if (table == nullptr) return LL_NO_RECORD;
    StatusRecord record;
    // length goes in as the room in record and tells Find how much it may write.
    std::uint32_t length = sizeof record;
    // Records are found by their first four bytes, so the key is the code as a 32-bit integer.
    const std::int32_t key = code;
    const int rc = table->Find(&key, sizeof key, &record, &length, 0);
    if (rc != LL_OK) return rc;
    // Terminated here in case the stored bytes filled a field without a terminator.
    record.definition[sizeof record.definition - 1] = '\0';
    record.description[sizeof record.description - 1] = '\0';
    if (definition != nullptr) CopyToBuffer(definition, definitionSize, record.definition);
    if (description != nullptr) CopyToBuffer(description, descriptionSize, record.description);
    return rc;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::GetStatusDescription()");
    return LL_FAILURE;
  }
}

// Appends the status line and fixed header lines to output_ and sends nothing; they leave with the
// next body bytes or with FlushOutput. Always answers 0. A code missing from the table gets an
// empty reason phrase, as in "HTTP/1.1 599 \r\n".
int HTTPDoc::SendHeader(std::int64_t contentLength, int code, const char* type, const char* subtype,
                        const char* contentRange) {
  try {
    char definition[1024];
    char description[1024];
    GetStatusDescription(definition, sizeof definition, description, sizeof description, code);
    const std::int32_t concurrency = server_ ? server_->GetConcurrency() : 0;
    const std::uint32_t attributes = server_ ? server_->GetAttributes() : 0;

    char line[1200];
    // snprintf answers the length it wanted, so the append is capped at the 1,199 characters it
    // actually wrote into line; a negative answer appends nothing.
    auto add = [&](int length) {
      if (length > 0) output_.append(line, std::min<std::size_t>(length, sizeof line - 1));
    };
    add(std::snprintf(line, sizeof line, "HTTP/1.1 %d %s\r\n", code, definition));
    add(std::snprintf(line, sizeof line, "Date: %s GMT\r\n", Rfc1123DateTime(std::time(nullptr)).c_str()));
    add(std::snprintf(line, sizeof line, "Server: HULM/%d.%d.%d %x/%d\r\n", kHulmVersionMajor,
                      kHulmVersionMinor, kHulmVersionBuild, attributes, concurrency));
    output_ += "Accept-Ranges: bytes\r\n";
    add(std::snprintf(line, sizeof line, "Content-Length: %lld\r\n",
                      static_cast<long long>(contentLength)));
    output_ += "Keep-Alive: timeout=15\r\n";
    output_ += "Connection: Keep-Alive\r\n";
    // A type with a subtype is written as given; a type alone is an extension looked up in the
    // MIME table, and when the table has none the header is left out and a warning logged.
    if (type != nullptr && subtype != nullptr) {
      add(std::snprintf(line, sizeof line, "Content-Type: %s/%s\r\n", type, subtype));
    } else if (type != nullptr) {
      char contentType[1024];
      GetInfoType(type, contentType, sizeof contentType);
      if (contentType[0] != '\0') {
        add(std::snprintf(line, sizeof line, "Content-Type: %s\r\n", contentType));
      } else {
        MainLog().LogWarning(__LINE__, LOG_SOURCE, __LINE__,
                             "Unable to locate MIME type for '%s'", type);
      }
    }
    if (contentRange != nullptr) {
      add(std::snprintf(line, sizeof line, "Content-Range: %s\r\n", contentRange));
    }
    // Callers that add a header line insert it before these last two characters.
    output_ += "\r\n";
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::SendHeader()");
  }
  return 0;
}

// Clears output, then asks the server for the type under the name's MIME key; output stays empty
// when name, output or server is missing. Always answers 0.
int HTTPDoc::GetInfoType(const char* name, char* output, int size) {
  try {
    if (output != nullptr && size > 0) output[0] = '\0';
    if (name == nullptr || output == nullptr || server_ == nullptr) return 0;
    server_->GetMimeType(MimeKeyOf(name).c_str(), output, size);
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::GetInfoType()");
  }
  return 0;
}

// Sends a whole error response for the code: a 401 gets only the Basic challenge, any other code
// an HTML page with its header. Always answers 0.
int HTTPDoc::HTTPError(int code) {
  try {
    char definition[1024];
    char description[1024];
    GetStatusDescription(definition, sizeof definition, description, sizeof description, code);
    if (code == 401) {
      // The challenge alone: no other header, no body.
      const std::string challenge = BasicChallenge(definition);
      // Header lines already waiting in output_ leave ahead of the challenge.
      SendBinaryToHost(challenge.data(), static_cast<int>(challenge.size()));
      return 0;
    }

    // The page is built first so that its Content-Length is its real length.
    const std::int32_t concurrency = server_ ? server_->GetConcurrency() : 0;
    const std::uint32_t attributes = server_ ? server_->GetAttributes() : 0;
    const std::string title = HtmlEscape(definition);
    std::string page = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML><HEAD>\n";
    page += std::string(kCharsetTag) + "\n";
    page += "<TITLE>" + std::to_string(code) + " " + title + "</TITLE>\n";
    page += "</HEAD><BODY>\n";
    page += "<H1>" + title + "</H1>\n";
    page += "<p>" + HtmlEscape(description) + "</p>\n";
    // The webmaster sentence appears whenever an address is stored, even an empty one.
    if (const char* admin = server_ ? server_->GetWebAdminAddress() : nullptr) {
      page += "<P>If you think this is a server error, please contact\n";
      char mailto[1024];
      std::snprintf(mailto, sizeof mailto, " the <A HREF=\"mailto:%s\">webmaster</A></b>\n",
                    HtmlEscape(admin).c_str());
      page += mailto;
    }
    page += "<HR>\n";
    char address[256];
    std::snprintf(address, sizeof address, "<ADDRESS>HULM/%d.%d.%d Server %x/%d</ADDRESS>\n",
                  kHulmVersionMajor, kHulmVersionMinor, kHulmVersionBuild, attributes, concurrency);
    page += address;
    page += "</BODY></HTML>\n";

    // "html" without a subtype goes through the MIME lookup; the page's size is its
    // Content-Length, and the send below carries header and page together.
    SendHeader(static_cast<int>(page.size()), code, "html", nullptr);
    SendBinaryToHost(page.data(), static_cast<int>(page.size()));
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::HTTPError()");
  }
  return 0;
}
