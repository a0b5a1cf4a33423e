#pragma once
#include <string>
#include <string_view>

// Small helpers on zero-terminated byte strings: slashes and path checks, the CGI argument reader,
// URL decoding, base64 and link escapes. They allocate nothing but the base64 decoding table.

// Every page the programs write is UTF-8 (the names on disk are) and says so with this tag, first
// in its head; the trademark sign of the product name is written in it too.
inline constexpr const char* kCharsetTag = "<meta charset=\"utf-8\">";
inline constexpr const char* kTrademarkSign = "\xE2\x84\xA2";

// White space: blank, tab, LF, VT, FF, CR; no byte above 32 is white space.
inline constexpr const char* kWhiteSpace = " \t\n\v\f\r";
bool IsWhiteSpace(char c);

// The first character that is not white space (blank, tab, LF, VT, FF, CR); null for null.
char* SkipWhite(char* text);
const char* SkipWhite(const char* text);
// Every "/" becomes "\\" in place; answers text, null on failure.
char* StandardizePath(char* text);
// Every "\\" becomes "/" in place; 0, or 2.
int ForwardSlash(char* text);
// Cuts at the last "."; answers text, null on failure.
char* StripFileExtension(char* fileName);
// 1 when path lies inside root (case ignored) and holds no "\\.." or "..\\"; 0 otherwise.
int IsLegalPath(const char* path, const char* root);
// Copies text, writing each single quote as "%27"; output holds 3 * len + 1. 0, or 2.
int BuildEscapeString(const char* text, char* output);
// Every "+" becomes "%2b" in place (at most 1,023 characters). 0; 1 no text; 2 failure.
int TranslateFileNameToURL(char* fileName);
// The value of a named argument (prefix match, case ignored) of a query such as a=1&b=two.
// output holds at least 2,048 bytes. query null reads QUERY_STRING. remainder (optional) receives
// the position after the value's "&". 0 found; 1 name or output missing; 100 no query; 101 not
// found or malformed; 2 failure (unterminated quote).
int GetCGIArgument(const char* name, char* output, const char* query, const char** remainder,
                   int decode);
// The value (decoded, cut to size) of a pair our server puts after the browser's query, such as
// "HULM_SUSER=". The query and a posted form come from the browser, so a text holding more than
// one such pair (counted wherever an argument may start, quotes not honoured) is not believed;
// otherwise a browser could choose the value. 0 one pair (output may be empty); 1 none, several
// or an argument missing.
int GetServerArgument(const char* name, const char* arguments, char* output, int size);
// The signed-in user: GetServerArgument of "HULM_SUSER=".
int GetSignedInUser(const char* arguments, char* output, int size);
// Position of the closing single quote; null when none.
const char* FindClosingQuote(const char* text);
// URL decoding into output (input length + 1 bytes); with plusFlag "+" becomes a blank, also in
// the input. 0; 1 input or output missing; 2 failure.
int TranslateCGIInput(char* input, char* output, int plusFlag);
// Every "%20" becomes a blank in place (at most 1,023 characters). 0, or 2.
int ConvertEscToSpace(char* text);
// Decodes base64 (starting after the first blank, if any); bytes written (a multiple of 3),
// terminated. 1 argument missing; 3 no memory for the table; -1 failure.
int Base64Decode(char* output, const char* input);
// Encodes without padding; length 0 means strlen + 1 (the terminator is encoded too). Answers four
// per three-byte group, counting a short last group as whole; -1 failure.
int Base64Encode(char* output, const unsigned char* input, int length);
// Copies the file to standard output as text in pieces of up to 1,023 bytes. 0; 1 cannot open; 2.
int FileToStdio(const char* path);
// Where suffix starts when text ends with it (case ignored); null otherwise.
const char* EndsWithNoCase(std::string_view text, const char* suffix);
inline const char* EndsWithNoCase(const char* text, const char* suffix) {
  return text ? EndsWithNoCase(std::string_view(text), suffix) : nullptr;
}

// Copies text into a fixed buffer of `size` bytes, cut to size - 1 and terminated (nothing when
// size is not positive).
void CopyToBuffer(char* output, int size, std::string_view text);

// Every byte above 127 written as its percent escape ("Caf\xC3\xA9" becomes "Caf%C3%A9"): a link
// built from a name then means the same bytes whatever character set a browser reads the page in,
// and every road decodes it back to the name on disk. ASCII comes back unchanged.
std::string EscapeNonAscii(std::string_view text);

// Escapes "<", ">", "\"" and "&" for HTML; text without them comes back unchanged.
std::string HtmlEscape(std::string_view text);
// The same, appended to `escaped`.
void AppendHtmlEscaped(std::string& escaped, std::string_view text);
