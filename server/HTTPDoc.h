#pragma once
// The exchange object: one per admitted connection, created by the worker thread, asked once to
// ServiceRequest, then destroyed, which closes the connection. It belongs to that one thread.
//
// The road of a request, in the order the code takes it (and the order of this header):
//   1. read      GetRequest, which takes the request apart once; GetURLInfo / GetHeaderValue /
//                IsCGI then read the kept parts; a request over the size limit gets 413
//   2. shutdown  the local "HULMKillService" request ends the process (ServiceRequest);
//                a server that requires TLS sends other clients of the plain port there (HTTPDocTls.cpp)
//   3. gate      AuthenticationRequired, Authenticate                      (HTTPDocAuth.cpp)
//   4. log       one request-log line                                      (Reply)
//   5. CGI road  CheckLocalAccess, then ExecuteCGI or BuildPlayList       (HTTPDocCGI.cpp,
//                                                                          HTTPDocPlayList.cpp)
//      document  the file under the document home, 403 or 404            (HTTPDocReply.cpp)
//   6. respond   SendHeader, SendToHost, SendBinaryToHost, HTTPError       (HTTPDocResponse.cpp)
//
// Output gathering: SendHeader does not write to the socket; its lines wait in the exchange's
// output buffer and leave together with the first body bytes (SendToHost, SendBinaryToHost or the
// file transfer), so that a response leaves in as few segments as possible. Whatever is still
// waiting when ServiceRequest returns is sent then. The bytes on the wire are unchanged by this.
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Connection.h"
#include "server/HTTPDocParser.h"

class HULM;
struct ByteRangeAnswer;
namespace platform {
class ReadOnlyFile;
}

// Request text limit: at most this many bytes are received (the terminator makes 32,768).
inline constexpr int kMaxRequestBytes = 32767;

// A client that has not sent its whole request within this time (or stops sending in its TLS
// handshake for this long) frees its worker.
inline constexpr int kReceiveTimeoutSeconds = 20;

class HTTPDoc {
 public:
  // peer and local may be null (then zeroed). The object owns the connection from here on; every
  // receive and send of the exchange goes through it. A socket alone is a plain connection.
  HTTPDoc(HULM* server, std::unique_ptr<platform::Connection> connection, const sockaddr_in* peer,
          const sockaddr_in* local);
  HTTPDoc(HULM* server, int socket, const sockaddr_in* peer, const sockaddr_in* local);
  // Frees the request, shuts the connection down both ways and closes it.
  ~HTTPDoc();
  HTTPDoc(const HTTPDoc&) = delete;
  HTTPDoc& operator=(const HTTPDoc&) = delete;

  // --- The whole exchange ---
  // Read, shutdown check, gate, then Reply. The result of GetRequest when it failed, of
  // Authenticate when it refused, else of Reply; the caller ignores it.
  int ServiceRequest();

  // --- 1. Reading (HTTPDocRequest.cpp; the parsing itself is in HTTPDocParser.h) ---
  // Receives up to the blank line, then any body the header block announces with Content-Length,
  // all within one 20 s deadline, and takes the stored text apart once. A header block whose
  // announced body would pass kMaxRequestBytes ends the reading there (ServiceRequest answers
  // 413). 0 a request is stored, or the peer closed first (nothing stored); 1 receive error,
  // deadline passed before the header block ended, or no memory.
  int GetRequest();
  // Copies of the kept parts. Any output may be null. 0 done; 1 no request text, or no space in it
  // (then the parsing error is logged on every call).
  int GetURLInfo(char* method, int methodSize, char* url, int urlSize, char* protocol,
                 int protocolSize, char* body, int bodySize, char* rest, int restSize);
  // output holds the value of the header line of that name (empty when absent); null when there
  // is no request text.
  char* GetHeaderValue(const char* name, char* output, int size);
  // url needs room for one more character: a URL ending in ".exe" gets "?" appended. The
  // position of the "?" starting the query, or null when the URL names no CGI program.
  char* IsCGI(char* url);

  // --- 2b. TLS required (HTTPDocTls.cpp) ---
  // On the plain port of a server that requires TLS, a request from anywhere but the loopback
  // addresses is answered with a redirect to the same URL on the TLS port, before the gate asks
  // for a password. True when it was.
  bool RedirectedToTls();

  // --- 3. Gate (HTTPDocAuth.cpp) ---
  // 1 the request needs credentials, 0 it does not.
  int AuthenticationRequired();
  // 0 the credentials are valid; non-zero otherwise. Sets the user name when it finds one. Wrong
  // credentials count against the client's address (HULM::AuthFails); an address over its limit
  // is refused without a check.
  int Authenticate();
  // The answer to a refused request: the challenge, after the pause that makes each wrong guess
  // cost the guesser time. A request without credentials is no guess and an address held for
  // its failures gets no check: both are answered at once.
  void RefuseCredentials();
  // True when the request is a GET or HEAD of a signed stream path (StreamLink.h) valid now: the
  // link's user becomes the exchange's, and Reply serves exactly the linked file.
  bool AdmitStreamLink();

  // --- 4./5. Dispatch (HTTPDocReply.cpp) ---
  // Logs the request and takes the CGI or the document road. 0 handled; 1 refused or failed.
  int Reply();
  // 1 allowed, 0 refused: programs in the CGI home's LA folder run only for connections made to
  // 127.0.0.1.
  int CheckLocalAccess(const char* cgiPath, const sockaddr_in* local);

  // --- 5. CGI road (HTTPDocCGI.cpp) ---
  // Runs the program (internal path) with the arguments text as its one argument in the working
  // folder, relaying its output as it arrives. 0 ran; 1 a pipe or the process could not be made
  // (the error page is sent: 404 for a program that does not exist, 403 for a file that may not
  // run, else 500).
  int ExecuteCGI(const char* path, const char* arguments, const char* workingFolder);

  // --- 5. Playlist (HTTPDocPlayList.cpp) ---
  int BuildPlayList(const char* arguments);
  // start 1 replaces the playlist text, 0 appends; a line feed follows the text. 0.
  int BuildOutputForHost(const char* text, int start);
  // Sends the playlist text, logs a copy and empties it. 0.
  int SendOutputToHost();
  // The path a playlist entry names for a file's decoded URL path: with authentication on, the
  // signed stream path for this exchange's user (StreamLink.h); otherwise the path itself.
  std::string StreamLinkOf(const char* path);

  // --- 6. Responses (HTTPDocResponse.cpp) ---
  // Formats (at most 32,767 characters) and sends. SendBinaryToHost's result, or 1.
  int SendToHost(int caller, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Sends the bytes (after any waiting header lines). The count sent; 0 or -1 on failure; 1 when
  // the exchange has no connection.
  int SendBinaryToHost(const void* bytes, int length);
  // 0 found; otherwise the list's Find result with both outputs empty.
  int GetStatusDescription(char* definition, int definitionSize, char* description,
                           int descriptionSize, int code);
  // Status line and the fixed header lines into the output buffer (sent with the body). type
  // and subtype may be null; a type alone is looked up as a file name or extension. The length
  // is 64-bit: media files pass 2 GiB. 0.
  // contentRange, when given, is the value of a Content-Range line that follows the others.
  int SendHeader(std::int64_t contentLength, int code, const char* type, const char* subtype,
                 const char* contentRange = nullptr);
  // Content-Type of a file name or bare extension from the MIME table; output empty when none. 0.
  int GetInfoType(const char* name, char* output, int size);
  // The 401 challenge (BasicChallenge of GateRules.h), or the error page for any other code. 0.
  int HTTPError(int code);

  // --- Views for the stages and for tests ---
  const char* UserName() const { return userName_; }
  const char* RequestText() const { return request_; }
  int RequestSize() const { return requestSize_; }
  // True when the connection is encrypted (links back to this server then name https).
  bool Secure() const { return connection_ != nullptr && connection_->Secure(); }

 private:
  // Splits the Authorization value (wiping it) and asks the account store; logs a refusal as the
  // gate does. 0 valid; 1 no usable credentials; otherwise the store's code.
  int CheckCredentials(char* authorization);
  // One receive that gives up at the deadline (-1 with errno EAGAIN, as a timed-out receive).
  long ReceiveBefore(std::chrono::steady_clock::time_point deadline, char* buffer,
                     std::size_t size);
  // Answers 413 to a request that announced more than the request limit. True when it did.
  bool RefuseOversizedRequest();
  // The document road of Reply: the file under the document home, or 403 / 404.
  int ReplyDocument(const char* document);
  // The CGI road of Reply: the access checks, the arguments text, then the program or playlist.
  int ReplyCGI(const char* url, const char* query, const char* extra);
  // The answer to the request's Range and If-Range headers for a document of `total` bytes.
  ByteRangeAnswer RequestedRange(std::uint64_t total);
  // The status line, headers and body of an open document: 200 whole, 206 with the one range
  // asked for, or 416 without a body.
  void SendDocument(platform::ReadOnlyFile& file, const char* path);
  // Sends `count` bytes of the open file from `offset` after the waiting header lines: every byte
  // of a document leaves through here. 0.
  int SendFileBody(platform::ReadOnlyFile& file, std::uint64_t offset, std::uint64_t count);
  // Sends what the output buffer holds. False when the send failed.
  bool FlushOutput();
  // The log line of a send to the browser that failed after trying `length` bytes (errno set).
  void LogSendFailure(int length);
  // Sends the output buffer followed by bytes in one write where possible. The bytes of the
  // caller sent, or the failing send's result.
  long SendGathered(const void* bytes, std::size_t length);

  // Fields, in the order the exchange's record keeps them.
  HULM* server_ = nullptr;
  std::unique_ptr<platform::Connection> connection_;  // null when there is none
  char* request_ = nullptr;
  std::int32_t requestSize_ = 0;
  RequestParts parts_;       // views into request_, set by GetRequest
  bool partsValid_ = false;  // false: no request text, or one without a space
  std::size_t declaredSize_ = 0;  // header block plus announced body, when over the limit
  sockaddr_in peer_ = {};
  sockaddr_in local_ = {};
  char userName_[64] = {};
  bool guessRefused_ = false;  // Authenticate checked credentials and found them wrong
  char playList_[32768];  // a text from its first byte on: only that byte is set at the start

  std::string output_;  // header lines waiting for the body
  std::string streamPath_;  // the file a stream link admitted; empty for any other request
};
