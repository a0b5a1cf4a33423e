#pragma once
// The service framework: installs and removes the service, registers the program as an event source,
// runs the control dispatcher and turns control requests into virtual calls.
//
// On this host the service manager is systemd (a unit file plus `systemctl`, see ServiceManager.h),
// the event log is syslog (see EventLog.h) and control requests arrive as signals (see
// ControlSignals.h): SIGTERM and SIGINT are the stop request, SIGUSR1 and SIGUSR2 the user control
// codes 128 and 129.
#include <atomic>
#include <cstdarg>
#include <mutex>

// Service states, as reported to the service manager.
constexpr unsigned long SERVICE_STOPPED = 1;
constexpr unsigned long SERVICE_START_PENDING = 2;
constexpr unsigned long SERVICE_STOP_PENDING = 3;
constexpr unsigned long SERVICE_RUNNING = 4;

// Control codes handed to CNTService::Handler; 128 and above are user control codes.
constexpr unsigned long SERVICE_CONTROL_STOP = 1;
constexpr unsigned long SERVICE_CONTROL_PAUSE = 2;
constexpr unsigned long SERVICE_CONTROL_CONTINUE = 3;
constexpr unsigned long SERVICE_CONTROL_INTERROGATE = 4;
constexpr unsigned long SERVICE_CONTROL_SHUTDOWN = 5;
constexpr unsigned long SERVICE_CONTROL_USER = 128;

constexpr unsigned long SERVICE_WIN32_OWN_PROCESS = 16;
constexpr unsigned long SERVICE_ACCEPT_STOP = 1;

// Event types of ReportServiceEvent.
constexpr int EVENTLOG_ERROR_TYPE = 1;
constexpr int EVENTLOG_WARNING_TYPE = 2;
constexpr int EVENTLOG_INFORMATION_TYPE = 4;

// Event identifiers.
constexpr unsigned long EVMSG_INSTALLED = 100;
constexpr unsigned long EVMSG_REMOVED = 101;
constexpr unsigned long EVMSG_NOTREMOVED = 102;
constexpr unsigned long EVMSG_CTRLHANDLERNOTINSTALLED = 103;
constexpr unsigned long EVMSG_FAILEDINIT = 104;
constexpr unsigned long EVMSG_STARTED = 105;
constexpr unsigned long EVMSG_BADREQUEST = 106;
constexpr unsigned long EVMSG_STOPPED = 108;

// The registry key under which the event source of a service is registered (a backslash and the
// service name follow).
inline constexpr const char* kEventSourceKey =
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application";

struct ServiceStatus {
  unsigned long serviceType = SERVICE_WIN32_OWN_PROCESS;
  unsigned long currentState = SERVICE_STOPPED;
  unsigned long controlsAccepted = SERVICE_ACCEPT_STOP;
  unsigned long win32ExitCode = 0;
  unsigned long serviceSpecificExitCode = 0;
  unsigned long checkPoint = 0;
  unsigned long waitHint = 0;
};

class CNTService {
 public:
  // Copies at most 63 characters of the name and makes this object the process's service instance.
  explicit CNTService(const char* serviceName);
  // Traces "CNTService::~CNTService()" and releases the event source.
  virtual ~CNTService();
  CNTService(const CNTService&) = delete;
  CNTService& operator=(const CNTService&) = delete;

  // Handles "-v", "-i", "-iq" and "-u" (any letter case) given as argv[1], printing their lines on
  // standard output. 1 when handled; 0 otherwise, also without arguments.
  int HandleServiceOption(int argc, char** argv);
  // True when the service manager knows a service of this name (its unit file exists).
  bool IsServiceInstalled();
  // Writes and enables the unit, registers the event source; true when both were done.
  bool InstallService();
  // Disables and deletes the unit; true when it is gone.
  bool UninstallService();
  // One event-log entry with up to three insertion texts (null ends the list).
  void ReportServiceEvent(int type, unsigned long eventId, const char* text1 = nullptr,
                          const char* text2 = nullptr, const char* text3 = nullptr);
  // Runs ServiceMain on a thread of its own and turns control signals into Handler calls on the
  // calling thread; returns when the service has stopped. True when the dispatcher ran.
  bool StartDispatcher();
  // The service's main function, run on the dispatcher's service thread.
  static void ServiceMain(unsigned long argc, char** argv);
  // True when OnInit succeeded; reports the states and events of the start.
  bool Initialize();
  // Stores the state and reports the whole status record to the service manager.
  void SetStatus(unsigned long state);
  // Called on the dispatcher's thread for every control request.
  static void Handler(unsigned long controlCode);

  // Virtual slots, in this order.
  virtual void Run();
  virtual bool OnInit();
  virtual void OnStop();
  virtual void OnInterrogate();
  virtual void OnPause();
  virtual void OnContinue();
  virtual void OnShutdown();
  virtual bool OnUserControl(unsigned long controlCode);

  // "[service name](thread id): message" on standard error.
  void DebugTrace(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const char* ServiceName() const { return serviceName_; }
  // The program's exit code: the status record's exit code.
  unsigned long ExitCode() const { return status_.win32ExitCode; }
  unsigned long CurrentState() const;
  bool IsRunning() const { return running_; }
  // The error of the last failed service-manager call (0 when none failed), as printed by the
  // option lines.
  int LastError() const { return lastError_; }

  static CNTService* Instance() { return instance_; }

 protected:
  char serviceName_[64] = {};
  int majorVersion_ = 1;
  int minorVersion_ = 0;
  unsigned long statusHandle_ = 0;
  // The status record is written by the service thread and by Handler on the dispatcher's thread.
  mutable std::mutex statusLock_;
  ServiceStatus status_;
  bool eventSourceOpen_ = false;
  // Written by Handler on the dispatcher's thread, polled by Run on the service thread.
  std::atomic<bool> running_ = false;
  int lastError_ = 0;

 private:
  void ReportStatus();
  static CNTService* instance_;
};
