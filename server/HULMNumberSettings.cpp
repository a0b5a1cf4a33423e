// The server's numeric settings beyond the original set: each with its default and the range it
// is held to, so that no value from the file can size work without bound. A missing key is no
// fault (these keys came later): it quietly takes its default.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "server/HULM.h"

namespace {

struct NumberSetting {
  const char* key;
  int defaultValue;
  int least;
  int most;
  int HULM::*field;
};

// The value as a whole decimal number held to [least, most]; the default when it is not one.
int ReadNumber(const char* text, const NumberSetting& setting) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || end == nullptr || *end != '\0') return setting.defaultValue;
  if (errno == ERANGE) return value < 0 ? setting.least : setting.most;
  if (value < setting.least) return setting.least;
  if (value > setting.most) return setting.most;
  return static_cast<int>(value);
}

}  // namespace

int HULM::LoadNumberSettings() {
  // The table lives here, where the fields may be named.
  const NumberSetting kNumberSettings[] = {
      // The builders report progress as they go: five minutes of silence is a hung program.
      {"HULM_CGITimeout", 300, 1, 7 * 24 * 3600, &HULM::cgiTimeoutSeconds_},
      {"HULM_StreamLinkHours", 24, 1, 24 * 366, &HULM::streamLinkHours_},
      // Wrong sign-ins per client address within a window of seconds (AuthFailCounter).
      {"HULM_AuthFailLimit", AuthFailCounter::kDefaultLimit, 1, 1000, &HULM::authFailLimit_},
      {"HULM_AuthFailWindow", static_cast<int>(AuthFailCounter::kDefaultWindow.count()), 1, 86400,
       &HULM::authFailWindowSeconds_},
  };
  try {
    for (const NumberSetting& setting : kNumberSettings) {
      int value = setting.defaultValue;
      char text[64] = {};
      if (settings_ != nullptr && settings_->FindFirst_A(setting.key, text, sizeof text) == 0) {
        value = ReadNumber(text, setting);
      }
      this->*setting.field = value;
    }
    authFails_.SetLimits(authFailLimit_, std::chrono::seconds(authFailWindowSeconds_));
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM::LoadNumberSettings()");
  }
  return 0;
}
