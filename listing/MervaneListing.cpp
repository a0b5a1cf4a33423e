// MervaneListing.exe: the media browser, started by the server once per request.
#include "listing/RequestRouting.h"

int main(int argc, char** argv) {
  PageRun run(ReadRequestArguments(argc, argv));
  return RunListing(run);
}
