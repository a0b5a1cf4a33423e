#pragma once
// The server object: every piece of server state that outlives one connection. Exactly one is
// built per process (console mode, the service, or the windowed host). The constructor opens the
// two logs, reads "hulm.conf" under the installation root with its defaults, loads the access
// lists, the local addresses and the status table, and opens the user-account store; HULM::Run
// then starts the listener. All fields except the run state, the listener thread and the listening
// socket are written during construction only; worker threads read them through the getters
// without locks afterwards.
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/Config.h"
#include "runtime/LinkList.h"
#include "runtime/LogFile.h"
#include "server/AuthFailCounter.h"

// Version shown in the banner, the Server header and on error pages.
inline constexpr int kHulmVersionMajor = 0;
inline constexpr int kHulmVersionMinor = 1;
inline constexpr int kHulmVersionBuild = 1;

// The server's two logs, process-wide ("HULM.log" and "HULMRequest.log" in the installation's log
// folder). The HULM constructor names them; until then they drop every report. The objects are
// never destroyed, so a reference stays valid for the life of the process.
LogFile& MainLog();
LogFile& RequestLog();

// One record of the status table, stored as bytes in the LinkList and found by its first four
// bytes (the code).
struct StatusRecord {
  std::int32_t code = 0;
  char definition[64] = {};     // reason phrase of the status line, at most 63 characters
  char description[1024] = {};  // sentence of error pages, at most 1,023 characters
};

// How long a worker that has served its connection waits for the next one before it ends.
inline constexpr int kWorkerIdleSeconds = 10;
// A worker's stack: its deepest road holds the 32 KiB request buffer and a few small ones (and
// the TLS library's handshake), far below this; the default 8 MiB per thread would reserve
// gigabytes of address space under thousands of connections.
inline constexpr std::size_t kWorkerStackBytes = 512 * 1024;

namespace platform {
class TlsServer;
}

// One port the server listens on: the plain one, and the TLS one when the settings name it. Each
// has its own listener thread and its own idle workers.
struct ListeningPort {
  std::uint16_t number = 0;
  bool secure = false;
  int socket = -1;
  std::atomic<int> idleWorkers{0};  // workers waiting in accept on this port (or about to)
};

// What the listener hands to the worker thread of one admitted connection; the worker owns and
// frees it.
class HULM;
struct HandOverRecord {
  HULM* server = nullptr;
  ListeningPort* port = nullptr;  // where the connection came in
  int socket = -1;
  sockaddr_in peer = {};   // the client's end, as returned by accept
  sockaddr_in local = {};  // the server's end of this connection (getsockname)
};

class HULM {
 public:
  // Builds the logs and reads everything; never fails outright (failures are logged and leave
  // fields at their initial values).
  HULM();
  // The server object lives until the process ends; the destructor exists for tests, which must
  // not destroy an object whose listener runs.
  ~HULM();
  HULM(const HULM&) = delete;
  HULM& operator=(const HULM&) = delete;

  // --- Settings (read once, by the constructor) ---
  // Replaces the Config with one for the path (internal notation) and loads every setting.
  // 0 done; 1 no memory for the Config.
  int SetConfigFile(const char* path);
  // Reads every key with its default, in the fixed order. 0 done; 1 no Config.
  int LoadConfigFile();
  // Each stores root + "\\" + value. 0 done; 1 no memory.
  int SetDocumentHome(const char* folder);
  int SetCGIHome(const char* folder);
  // Also hands the full path to the user-account store.
  int SetAuthentication(const char* file);
  int SetStatusFile(const char* file);
  // Stores the name unchanged (not joined to the root). 0.
  int SetDefaultDocument(const char* name);
  // Reads the secret of the playlists' stream links from conf\stream.key, making it on the first
  // start (owner-only). Without it no stream link is made or admitted. 0 read or made; 1 not.
  int LoadStreamSecret();
  // Reads the numeric settings of the table in HULMNumberSettings.cpp: a missing or unreadable
  // value takes its default, a number out of its range the nearest bound. 0.
  int LoadNumberSettings();

  // Each copies at most size - 1 characters into buffer and terminates it; a value never set
  // reads as the empty text. Null (and a report) when no buffer is given.
  char* GetDocumentHome(char* buffer, int size);
  char* GetCGIHome(char* buffer, int size);
  char* GetDefaultDocument(char* buffer, int size);
  // The installation root found at construction (internal notation; empty when the registry
  // names none): the document road never serves its files through a link.
  const std::string& GetInstallRoot() const { return installRoot_; }

  // Reads the status file into a new status table. 0 the whole file was read; 1 the table cannot
  // be made, the file cannot be opened, or a line does not parse (records before it stay).
  int LoadStatus();

  // Content-Type of an extension (without dot) from the MIME table, under hCfg. The Config's
  // FindFirst_A result (0 found); output holds the value or is empty. Any thread.
  int GetMimeType(const char* extension, char* output, int size);

  // --- Listener and admission ---
  // 0 starts the listener thread (once); any call answers 0.
  int Run(unsigned char state);
  // Runs on the listener thread: 1 when socket, bind or listen failed; otherwise never returns.
  int Listener();
  // The same for the TLS port, on its own thread (started by Run when TLS is set up).
  int TlsListener();
  // 1 admit, 0 reject the client by the exclude list, then the include list.
  int OkayToAccept(const sockaddr_in* client);
  // Loads the include list, the exclude list and the local addresses. 0.
  int SetAccessType();
  // Reads the TLS settings and loads the certificate pair; a pair that cannot be loaded is
  // logged and leaves TLS off. 0.
  int SetTlsSettings();

  // --- Read-only views for the exchanges (valid after construction) ---
  const char* GetStreamAddress() const { return streamAddress_; }
  std::uint16_t GetListenPort() const { return listenPort_; }
  // 0 when the server speaks no TLS (no port set, or no usable certificate pair).
  std::uint16_t GetTlsPort() const { return tls_ != nullptr ? tlsPort_.number : 0; }
  // True when the plain port sends every client but the local ones to the TLS port.
  bool TlsRequired() const { return tlsRequired_ && GetTlsPort() != 0; }
  // The certificate pair of new TLS connections (null without TLS).
  platform::TlsServer* GetTlsServer() const { return tls_.get(); }
  std::int32_t GetConcurrency() const { return maxConcurrent_; }
  std::uint32_t GetAttributes() const { return attributes_; }
  // Null when no web administrator address is stored; an empty text still counts as stored.
  const char* GetWebAdminAddress() const { return webAdminAddress_; }
  // Null when the settings named none.
  const char* GetAuthFile() const { return authFile_; }
  const char* GetStatusFile() const { return statusFile_; }
  // Wrong credentials per client address, shared by every exchange (thread-safe).
  AuthFailCounter& AuthFails() { return authFails_; }
  // The status table (null when it could not be made); read it through its own lock.
  LinkList* GetStatusTable() const { return statusTable_; }
  // The host's IPv4 addresses, 4-byte records in network order (null when none could be made).
  LinkList* GetLocalAddressList() const { return localAddresses_; }
  const ConfigEntry* GetIncludeList() const { return includeList_; }
  const ConfigEntry* GetExcludeList() const { return excludeList_; }
  // Seconds a CGI program may write nothing before it is ended.
  int GetCGITimeout() const { return cgiTimeoutSeconds_; }
  // Hours a signed stream link of a playlist stays valid.
  int GetStreamLinkHours() const { return streamLinkHours_; }
  // The stream links' secret; empty when it could not be read or made.
  const std::string& GetStreamSecret() const { return streamSecret_; }
  unsigned char GetRunState() const { return runState_; }
  int GetListenSocket() const { return plainPort_.socket; }

  // Takes the next connection from the port's listening socket and judges its client: the record
  // for a worker, or null: *waitEnded when nothing came within the socket's wait (the idle life of
  // a worker), else an accept error was logged or the client was rejected, logged and
  // disconnected. Called by the port's listener and by its idle workers.
  HandOverRecord* AcceptAndAdmit(ListeningPort& port, bool* waitEnded);

 private:
  // The listener of either port: opens the socket, then accepts for ever.
  int Listen(ListeningPort& port);
  // One start-up line per host address.
  void LogLocalAddresses();
  // Waits until no worker of the port is idle, then accepts one connection and starts a worker
  // for it (the port's listener thread only).
  void AcceptOne(ListeningPort& port);
  // The shared shape of the four path setters: root + "\\" + value into *field.
  int StoreRootedPath(char** field, const char* value, const char* memoryMessage);

  char streamAddress_[1024] = {};
  std::uint16_t listenPort_ = 80;
  void* listenerThread_ = nullptr;
  ListeningPort plainPort_;
  ListeningPort tlsPort_;  // its number 0 when the settings name none
  bool tlsRequired_ = false;
  std::unique_ptr<platform::TlsServer> tls_;  // null without TLS
  ConfigEntry* excludeList_ = nullptr;
  ConfigEntry* includeList_ = nullptr;
  std::int32_t maxConcurrent_ = 5;
  unsigned char runState_ = 2;
  char* documentHome_ = nullptr;
  char* defaultDocument_ = nullptr;
  char* cgiHome_ = nullptr;
  std::string installRoot_;
  char* authFile_ = nullptr;
  char* statusFile_ = nullptr;
  Config* settings_ = nullptr;
  std::mutex hCfg_;  // around MIME lookups; taken before the Config's own lock
  // The types found so far, by the key as asked (guarded by hCfg_; emptied with the settings).
  std::unordered_map<std::string, std::string> mimeTypes_;
  std::uint32_t attributes_ = 0;
  LinkList* localAddresses_ = nullptr;
  LinkList* statusTable_ = nullptr;
  char* webAdminAddress_ = nullptr;
  int cgiTimeoutSeconds_ = 300;
  int streamLinkHours_ = 24;
  int authFailLimit_ = AuthFailCounter::kDefaultLimit;
  int authFailWindowSeconds_ = static_cast<int>(AuthFailCounter::kDefaultWindow.count());
  AuthFailCounter authFails_;  // limits from the two fields above
  std::string streamSecret_;
};

// Thread routines of the listeners: run HULM::Listener / HULM::TlsListener on the object. 0.
unsigned long _StartListener(void* server);
unsigned long _StartTlsListener(void* server);
// Thread routine of a worker: serves the connection of its HandOverRecord and frees it, then
// the connections it accepts itself while it waits idle. 0.
unsigned long _StartHTTPDoc(void* record);
// Blocks the port's listener while some worker waits idle in accept there: idle workers take new
// connections straight from the listening socket; the listener takes them only when every worker
// is busy.
void WaitUntilNoWorkerIdle(ListeningPort& port);
// A new list of the host's IPv4 addresses (possibly empty); null if the list cannot be made.
LinkList* GetLocalAddresses();
