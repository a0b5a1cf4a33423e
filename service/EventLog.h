#pragma once
// The event log on this host: syslog (facility daemon), one line per event naming its identifier and
// type, followed by the insertion texts:
//   "event 100 information: HULM - Media Server"
// When $HULM_EVENT_LOG names a file, every line is also appended there, prefixed with the source
// name, so that tests and people without a syslog daemon can read the events.
namespace eventlog {

// Registers the source (openlog) if not yet done and writes one entry. type is one of the
// EVENTLOG_*_TYPE values of NTService.h; texts holds count insertion texts.
void Write(const char* source, int type, unsigned long eventId, const char* const* texts, int count);
// Releases the source (closelog).
void Close();

}  // namespace eventlog
