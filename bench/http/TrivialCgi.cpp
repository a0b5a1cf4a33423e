// The CGI program of the HTTP benchmark: a complete response with 4 KiB of text, written the way
// the server's own programs write theirs (a status line first). lighttpd takes the same output as
// a non-parsed-header response, so both servers run the very same program.
#include <unistd.h>

#include <string>

int main() {
  std::string out = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  for (int i = 0; i < 4096; ++i) out += static_cast<char>(i % 64 == 63 ? '\n' : 'a' + i % 26);
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t n = write(1, out.data() + done, out.size() - done);
    if (n <= 0) return 1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}
