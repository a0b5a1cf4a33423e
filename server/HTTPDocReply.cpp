// Dispatch of one request: the request-log line, then the CGI road (program or playlist, with its
// access checks) or the document road (the file under the document home, 403 or 404).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/FileTransfer.h"
#include "runtime/ConfinedPath.h"
#include "runtime/TextHelpers.h"
#include "server/ByteRange.h"
#include "server/CgiRequestPairs.h"
#include "server/HTTPDoc.h"
#include "server/HTTPDocParser.h"
#include "server/HULM.h"

namespace {

// The fixed buffers of the dispatch; texts that do not fit are refused, never cut.
constexpr std::size_t kPathBuffer = 1024;
// CGI paths at or above this length are refused: ReplyCGI logs a buffer overflow and returns 1
// without sending a reply.
constexpr std::size_t kCgiPathBuffer = 32768;
constexpr std::size_t kCgiArgumentsBuffer = 16384;
// Files up to this size are read and leave with their header in one write; larger ones are sent
// from the file system's cache.
constexpr std::uint64_t kGatheredFileLimit = 16 * 1024;

// Matched case-insensitively as a prefix of the URL, so "/playlist.wax?PL=a.wma" is answered by
// BuildPlayList instead of ExecuteCGI.
constexpr std::string_view kPlayListUrl = "/PlayList.wax";

// The address bytes as stored, in network order, so ip[0] is the first number of the dotted form.
const unsigned char* Octets(const sockaddr_in& address) {
  return reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
}

bool HoldsOnlyWhiteSpace(const char* text) { return *SkipWhite(text) == '\0'; }

}  // namespace

int HTTPDoc::Reply() {
  int lm = __LINE__;
  try {
    // requestSize_ already counts the request's terminator, so each buffer can hold any part of
    // the request uncut, with room left for the "?" IsCGI may append to an ".exe" URL.
    const std::size_t size = static_cast<std::size_t>(requestSize_) + 1;
    std::unique_ptr<char[]> document(new (std::nothrow) char[size]);
    if (document == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Unable to allocate pszDocument in Reply()");
      return 1;
    }
    std::unique_ptr<char[]> extra(new (std::nothrow) char[size]);
    if (extra == nullptr) {
      MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Unable to allocate pszExtended in Reply()");
      return 1;
    }
    document[0] = '\0';
    extra[0] = '\0';

    lm = __LINE__;
    char method[1024];
    char protocol[1024];
    GetURLInfo(method, sizeof method, document.get(), static_cast<int>(size), protocol,
               sizeof protocol, extra.get(), static_cast<int>(size), nullptr, 0);
    const unsigned char* ip = Octets(peer_);
    RequestLog().LogPrintf("%s(%d.%d.%d.%d) %s %s", userName_, ip[0], ip[1], ip[2], ip[3], method,
                           document.get());

    lm = __LINE__;
    // When streamPath_ is set, that path is served as a document in place of the URL and never
    // goes down the CGI road.
    if (!streamPath_.empty()) return ReplyDocument(streamPath_.c_str());
    if (char* query = IsCGI(document.get())) {
      return ReplyCGI(document.get(), query, extra.get());
    }
    return ReplyDocument(document.get());
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HTTPDoc::Reply()");
    return 0;
  }
}

int HTTPDoc::ReplyCGI(const char* url, const char* query, const char* extra) {
  char cgiHome[1024];
  server_->GetCGIHome(cgiHome, sizeof cgiHome);

  // url + 1 drops the URL's leading "/" so the rest joins the CGI home. The cut at the first "?"
  // leaves only the program path, since IsCGI made sure the URL holds one.
  std::string cgiPath = std::string(cgiHome) + (url + 1);
  cgiPath.resize(cgiPath.find('?'));
  if (cgiPath.size() >= kCgiPathBuffer) {
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__, "Buffer overflow in Reply() - %d",
                       static_cast<int>(cgiPath.size()));
    return 1;
  }
  // CGI paths are not percent-decoded, only collapsed; any path ConfinePath finds illegal under
  // the CGI home gets a 403.
  const ConfinedPath program = ConfinePath(cgiPath, cgiHome, {.decoding = PathDecoding::kNone, .collapse = true, .limit = 0, .installation = {}});
  cgiPath = program.path;
  if (!program.legal) {
    MainLog().LogPrintf("ACCESS(403): Illegal access attempted by user '%s' for path '%s'",
                        userName_, cgiPath.c_str());
    HTTPError(403);
    return 1;
  }
  // CheckLocalAccess returns 0 for a program in the restricted folder reached through any
  // non-loopback local address.
  if (!CheckLocalAccess(cgiPath.c_str(), &local_)) {
    MainLog().LogPrintf(
        "ACCESS(403): Illegal access to restricted document from computer other then local "
        "host, attempted by user '%s' for path '%s'",
        userName_, cgiPath.c_str());
    HTTPError(403);
    return 1;
  }

  // The query, the user, the request's method and origin, and any body, as the programs read them
  // from their one argument.
  std::string arguments = query + 1;
  arguments += "&HULM_SUSER=";
  arguments += userName_;
  arguments += CgiRequestPairs(request_ ? request_ : "");
  // The body is added only when it holds something besides white space, so an empty or blank body
  // adds no trailing "&".
  if (!HoldsOnlyWhiteSpace(extra)) {
    arguments += "&";
    arguments += extra;
  }
  if (arguments.size() >= kCgiArgumentsBuffer) {
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__, "Buffer overflow in Reply() - %d",
                       static_cast<int>(arguments.size()));
    return 1;
  }

  if (strncasecmp(url, kPlayListUrl.data(), kPlayListUrl.size()) == 0) {
    BuildPlayList(arguments.c_str());
  } else {
    ExecuteCGI(cgiPath.c_str(), arguments.c_str(), cgiHome);
  }
  return 0;
}

int HTTPDoc::ReplyDocument(const char* url) {
  std::string document = url;
  // After StandardizePath the site root compares as a lone backslash, which is replaced by the
  // configured default document.
  StandardizePath(document.data());
  if (document == "\\") {
    char name[1024];
    server_->GetDefaultDocument(name, sizeof name);
    document = name;
  }
  if (!document.empty() && document.front() == '\\') document.erase(0, 1);

  char documentHome[1024];
  server_->GetDocumentHome(documentHome, sizeof documentHome);
  if (document.size() >= kPathBuffer) {
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__, "Buffer overflow in Reply() - %d",
                       static_cast<int>(document.size()));
    return 1;
  }

  // Decoded twice, as the document and again as the whole path.
  const std::string decoded = PercentDecoded(document);
  // A separator that only shows after decoding is dropped too: "%2Fa.html" decodes to "/a.html"
  // and joins the home as "a.html".
  const bool leadingSeparator = !decoded.empty() && (decoded[0] == '\\' || decoded[0] == '/');
  std::string path = std::string(documentHome) + (leadingSeparator ? decoded.substr(1) : decoded);
  if (path.size() >= kPathBuffer) {
    MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__, "Buffer overflow in Reply() - %d",
                       static_cast<int>(path.size()));
    return 1;
  }
  // The whole path is confined with percent decoding and the installation root; an illegal result
  // is logged with its decoded form and answered 403.
  const ConfinedPath target =
      ConfinePath(path, documentHome,
                  {.decoding = PathDecoding::kPercent,
                   .collapse = false,
                   .limit = 0,
                   .installation = server_->GetInstallRoot()});
  std::string decodedPath = target.path;
  if (!target.legal) {
    MainLog().LogPrintf("ACCESS(403): Illegal access attempted by user '%s' for path '%s'",
                        userName_, decodedPath.c_str());
    HTTPError(403);
    return 1;
  }

  // Runs of "/" shrink to one, e.g. "home//docs///a.html" becomes "home/docs/a.html"; a single
  // slash is kept.
  ForwardSlash(decodedPath.data());
  std::string filePath;
  for (char c : decodedPath) {
    if (c == '/' && !filePath.empty() && filePath.back() == '/') continue;
    filePath += c;
  }

  platform::ReadOnlyFile file;
  // Any failure to open, whether the file is missing or unreadable, is answered 404.
  if (!file.Open(filePath)) {
    MainLog().LogPrintf("ACCESS(404): Request object '%s' not found, requestor is '%s'",
                        filePath.c_str(), userName_);
    HTTPError(404);
    return 1;
  }
  SendDocument(file, filePath.c_str());
  return 0;
}

ByteRangeAnswer HTTPDoc::RequestedRange(std::uint64_t total) {
  char value[1024];
  // The server hands out no validator (no ETag, no Last-Modified), so no If-Range can match one:
  // a client that asks on that condition gets the whole document.
  if (GetHeaderValue("If-Range", value, sizeof value) != nullptr && value[0] != '\0') return {};
  // No Range header (or an unreadable If-Range lookup) leaves the answer at its default, the whole
  // document.
  if (GetHeaderValue("Range", value, sizeof value) == nullptr) return {};
  return ParseByteRange(value, total);
}

void HTTPDoc::SendDocument(platform::ReadOnlyFile& file, const char* path) {
  const std::uint64_t total = file.Size();
  const ByteRangeAnswer range = RequestedRange(total);
  char contentRange[96];
  switch (range.kind) {
    case ByteRangeAnswer::Kind::kUnsatisfiable:
      std::snprintf(contentRange, sizeof contentRange, "bytes */%llu",
                    static_cast<unsigned long long>(total));
      SendHeader(0, 416, nullptr, nullptr, contentRange);
      return;
    case ByteRangeAnswer::Kind::kPart:
      // A range of bytes 0 to 99 of a 1000-byte file gives "bytes 0-99/1000" and a length of 100.
      std::snprintf(contentRange, sizeof contentRange, "bytes %llu-%llu/%llu",
                    static_cast<unsigned long long>(range.first),
                    static_cast<unsigned long long>(range.last),
                    static_cast<unsigned long long>(total));
      SendHeader(static_cast<std::int64_t>(range.Length()), 206, path, nullptr, contentRange);
      SendFileBody(file, range.first, range.Length());
      return;
    case ByteRangeAnswer::Kind::kWhole:
      SendHeader(static_cast<std::int64_t>(total), 200, path, nullptr);
      SendFileBody(file, 0, total);
      return;
  }
}

int HTTPDoc::SendFileBody(platform::ReadOnlyFile& file, std::uint64_t offset, std::uint64_t count) {
  std::uint64_t left = count;
  // Counts up to 16 KiB are read into a stack buffer and handed over together with the waiting
  // header. A failed seek flushes the header alone, with no body.
  if (left <= kGatheredFileLimit) {
    if (offset != 0 && !file.Seek(offset)) {
      FlushOutput();
      return 0;
    }
    char bytes[kGatheredFileLimit];
    std::size_t got = 0;
    while (got < left) {
      const long n = file.Read(bytes + got, static_cast<std::size_t>(left) - got);
      if (n <= 0) break;  // a read error or a file that shrank ends the transfer
      got += static_cast<std::size_t>(n);
    }
    // When no byte could be read, only the header goes out, at the FlushOutput in ServiceRequest.
    if (got > 0) SendBinaryToHost(bytes, static_cast<int>(got));
    return 0;
  }

  // The header waits in the socket for the first file bytes.
  const int headerLength = static_cast<int>(output_.size());
  // The header must be fully accepted before any file bytes follow; a short send logs the header
  // length and abandons the body.
  if (connection_ == nullptr || connection_->SendGathered(output_, {}, true) < headerLength) {
    output_.clear();
    LogSendFailure(headerLength);
    return 0;
  }
  output_.clear();
  while (left > 0) {
    // SendFile may send fewer bytes than asked, so offset and left advance until all is sent. A
    // return of 0 ends the loop without a log entry.
    const long sent = connection_->SendFile(file, offset, left);
    if (sent <= 0) {
      // The count still owed is clamped to the largest int for the log call.
      if (sent < 0) LogSendFailure(static_cast<int>(left > 0x7fffffff ? 0x7fffffff : left));
      break;
    }
    offset += static_cast<std::uint64_t>(sent);
    left -= static_cast<std::uint64_t>(sent);
  }
  return 0;
}

int HTTPDoc::CheckLocalAccess(const char* cgiPath, const sockaddr_in* local) {
  try {
    // Returns 1 to allow and 0 to refuse; a null path is refused.
    if (cgiPath == nullptr) return 0;
    char cgiHome[1024];
    server_->GetCGIHome(cgiHome, sizeof cgiHome);
    std::string restricted = cgiHome;
    StandardizePath(restricted.data());
    if (!restricted.empty() && restricted.back() == '\\') restricted.pop_back();
    // The restricted folder is "LA" directly under the CGI home, with the same path standardizing
    // applied as to the program path so the two compare alike.
    restricted += "/LA\\";
    StandardizePath(restricted.data());

    std::string path = cgiPath;
    StandardizePath(path.data());
    // Paths not starting with that prefix, case ignored, are outside the restricted folder and are
    // always allowed.
    if (path.size() < restricted.size() ||
        strncasecmp(path.c_str(), restricted.c_str(), restricted.size()) != 0) {
      return 1;
    }
    // Inside it, only a connection whose local address is the loopback address is admitted; a null
    // local address is refused.
    return local != nullptr && local->sin_addr.s_addr == htonl(INADDR_LOOPBACK) ? 1 : 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::CheckLocalAccess()");
    return 0;
  }
}
