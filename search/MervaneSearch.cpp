// MervaneSearch.exe: finds folders and files of the media library by name, from the search index
// that the administration program builds. Started by the server once per request.
#include "search/SearchPage.h"

int main(int argc, char** argv) {
  PageRun run(ReadRequestArguments(argc, argv));
  return RunSearch(run);
}
