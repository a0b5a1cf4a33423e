#pragma once
// Reports the service's state to systemd through the notification socket it names in
// $NOTIFY_SOCKET (Type=notify units): READY=1 when running, STOPPING=1 on a stop request, and a
// STATUS= text for `systemctl status`. Without the variable (a service run by hand) nothing is sent.
namespace statusnotify {

// state is one of the SERVICE_* states of NTService.h. False when a socket was named but the
// message could not be delivered.
bool Report(unsigned long state);

}  // namespace statusnotify
