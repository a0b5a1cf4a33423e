// Running the service: the dispatcher on the program's main thread, ServiceMain on a thread of its
// own, and the control handler that turns requests into virtual calls.
#include <cerrno>
#include <thread>

#include "service/ControlSignals.h"
#include "service/NTService.h"

bool CNTService::StartDispatcher() {
  DebugTrace("Calling StartServiceCtrlDispatcher()");
  // Without the control channel nothing is started, lastError_ takes errno and the result stays
  // false.
  bool result = controlsignals::Open();
  if (result) {
    try {
      // ServiceMain runs on its own thread while this thread turns each control code it receives
      // into a Handler call, until ServiceMain sends its end notice.
      std::thread service([] { ServiceMain(0, nullptr); });
      for (;;) {
        const unsigned long code = controlsignals::Wait();
        if (code == controlsignals::kServiceEnded) break;
        Handler(code);
      }
      // Joined after the end notice, so the service thread has finished by the time this returns.
      service.join();
    } catch (...) {
      // The service thread could not be started.
      lastError_ = EAGAIN;
      result = false;
    }
    controlsignals::Close();
  } else {
    lastError_ = errno;
  }
  DebugTrace("Returned from StartServiceCtrlDispatcher()");
  return result;
}

void CNTService::ServiceMain(unsigned long, char**) {
  CNTService* service = instance_;
  if (!service) {
    // Every return from ServiceMain sends the end notice; without it the loop in StartDispatcher
    // would wait for ever.
    controlsignals::NotifyEnded();
    return;
  }
  service->DebugTrace("Entering CNTService::ServiceMain()");
  {
    std::lock_guard<std::mutex> hold(service->statusLock_);
    service->status_.currentState = SERVICE_START_PENDING;
  }

  if (!controlsignals::Install()) {
    service->ReportServiceEvent(EVENTLOG_ERROR_TYPE, EVMSG_CTRLHANDLERNOTINSTALLED);
    controlsignals::NotifyEnded();
    return;
  }
  // The process id serves as the status handle that Handler's trace shows.
  service->statusHandle_ = static_cast<unsigned long>(getpid());

  if (service->Initialize()) {
    // running_ is set before Run, whose loop lasts while it is true; a stop request clears it from
    // the dispatcher thread.
    service->running_ = true;
    {
      std::lock_guard<std::mutex> hold(service->statusLock_);
      service->status_.win32ExitCode = 0;
      service->status_.checkPoint = 0;
      service->status_.waitHint = 0;
    }
    service->Run();
  }

  service->SetStatus(SERVICE_STOPPED);
  service->DebugTrace("Leaving CNTService::ServiceMain()");
  controlsignals::NotifyEnded();
}

bool CNTService::Initialize() {
  DebugTrace("Entering CNTService::Initialize()");
  SetStatus(SERVICE_START_PENDING);
  // Cleared first so that only an error set by this OnInit reaches the exit code; a failed OnInit
  // that sets nothing ends with exit code 1.
  lastError_ = 0;
  const bool ok = OnInit();
  {
    std::lock_guard<std::mutex> hold(statusLock_);
    status_.win32ExitCode = static_cast<unsigned long>(lastError_);
    // A failed start must not look like a clean end to the service manager.
    if (!ok && status_.win32ExitCode == 0) status_.win32ExitCode = 1;
    status_.checkPoint = 0;
    status_.waitHint = 0;
  }
  if (!ok) {
    ReportServiceEvent(EVENTLOG_ERROR_TYPE, EVMSG_FAILEDINIT);
    SetStatus(SERVICE_STOPPED);
    return false;
  }
  ReportServiceEvent(EVENTLOG_INFORMATION_TYPE, EVMSG_STARTED);
  SetStatus(SERVICE_RUNNING);
  DebugTrace("Leaving CNTService::Initialize()");
  return true;
}

void CNTService::Handler(unsigned long controlCode) {
  CNTService* service = instance_;
  if (!service) return;
  service->DebugTrace("CNTService::Handler(%lu)", controlCode);
  switch (controlCode) {
    // A stop sets STOP_PENDING, lets OnStop run, then clears running_, which ends Run's loop and
    // so ServiceMain, which reports SERVICE_STOPPED.
    case SERVICE_CONTROL_STOP:
      service->SetStatus(SERVICE_STOP_PENDING);
      service->OnStop();
      service->running_ = false;
      service->ReportServiceEvent(EVENTLOG_INFORMATION_TYPE, EVMSG_STOPPED);
      break;
    case SERVICE_CONTROL_PAUSE: service->OnPause(); break;
    case SERVICE_CONTROL_CONTINUE: service->OnContinue(); break;
    case SERVICE_CONTROL_INTERROGATE: service->OnInterrogate(); break;
    case SERVICE_CONTROL_SHUTDOWN: service->OnShutdown(); break;
    default:
      // Codes from SERVICE_CONTROL_USER up go to OnUserControl and are logged as bad requests only
      // when it returns false; lower unknown codes are always bad requests.
      if (controlCode >= SERVICE_CONTROL_USER) {
        if (!service->OnUserControl(controlCode)) {
          service->ReportServiceEvent(EVENTLOG_ERROR_TYPE, EVMSG_BADREQUEST);
        }
      } else {
        service->ReportServiceEvent(EVENTLOG_ERROR_TYPE, EVMSG_BADREQUEST);
      }
      break;
  }
  service->DebugTrace("Updating status (%lu, %lu)", service->statusHandle_,
                      service->CurrentState());
  // Status is reported after every code, unknown ones and interrogations included.
  service->ReportStatus();
}
