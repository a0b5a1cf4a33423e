// The about page of the administration program: version, release date, where to read more, and the
// credits of the picture libraries the thumbnail engine is built on.
#include "admin/AdminPages.h"
#include "admin/Help.h"
#include "platform/TextFile.h"

namespace {

// The version shown in the first row of the about table; in this file only the page below reads
// it.
constexpr const char* kVersion = "2.0.3.b";
// Shown in the table's second row, after a leading blank.
constexpr const char* kReleaseDate = "02/2004";

// Each library's notice, as its licence asks a program built on it to carry; between two of them
// an empty paragraph.
constexpr const char* kLibraryCredits[] = {
    "    This software decodes pictures with ImageMagick (Magick++), copyright (C) 1999 ImageMagick "
    "Studio LLC, a non-profit organization dedicated to making software imaging solutions freely "
    "available, licensed under the ImageMagick License "
    "(https://imagemagick.org/script/license.php).",
    "    For the management of JPG images, This software is based in part on the work of the "
    "Independent JPEG Group. It uses libjpeg-turbo, copyright (C) 1991-2020 Thomas G. Lane, Guido "
    "Vollbeding, copyright (C) 2009-2023 D. R. Commander and the other libjpeg-turbo authors.",
    "    For the management of PNG images, this software is based in part on libpng. libpng is "
    "copyright (c) 1995-2024 The PNG Reference Library Authors, copyright (c) 2018-2024 Cosmin "
    "Truta, copyright (c) 1998-2018 Glenn Randers-Pehrson, copyright (c) 1996-1997 Andreas Dilger, "
    "copyright (c) 1995-1996 Guy Eric Schalnat, Group 42, Inc.",
    "    For management of PNG compression, this software is based in part on the work of 'zlib' "
    "general purpose compression library.",
    "    For the management of TIFF images, this software is based in part on the work of the TIFF "
    "library (libtiff): copyright (c) 1988-1997 Sam Leffler, copyright (c) 1991-1997 Silicon "
    "Graphics, Inc.",
    "    For management of GIF images, this software relies on the GIF coder of ImageMagick.",
    "    For the management of WebP images, this software uses libwebp, copyright (C) 2010 Google "
    "Inc.",
    "    For the management of HEIC and HEIF images, this software uses libheif, copyright (C) 2017 "
    "struktur AG, Dirk Farin and Joachim Bauch, and the HEVC decoder libde265, copyright (C) "
    "2013-2014 struktur AG, Dirk Farin and the openHEVC contributors.",
    "    For the management of AVIF images, this software uses libavif, copyright (C) 2019-2022 Joe "
    "Drago, and the AV1 decoder dav1d, copyright (C) 2018-2022 VideoLAN and dav1d authors.",
};

}  // namespace

// The page is written in this order: the page start, the logo, a two-row table of version and
// release date, the guide links, and then every credit in array order. The page end is left to the
// caller. A failure part way stops the output where it is, and the answer is 0 in every case.
int DisplayAboutPage(AdminRun& run) {
  try {
    using platform::out::Printf;
    // DisplayStart is called first so that everything after it lands under the page start it
    // writes.
    DisplayStart(run, "About Lumarel");
    SendToBrowser("<p align=\"center\"><img border=\"0\" src=\"/NA/Icons/Logo-Large.gif\" "
                  "align=\"right\" width=\"300\" height=\"227\"><br>");
    SendToBrowser("</p>");
    // Printf takes a printf-style format, so the percent sign of each width is written %% to come
    // out as a single %.
    Printf("<table border=\"0\" width=\"100%%\">\n");
    SendToBrowser("\t\t<p>&nbsp;</p>");
    SendToBrowser("<tr>\n");
    Printf("  <td width=\"25%%\"><b>Version:</td>");
    Printf("  <td width=\"75%%\"><b>%s</b></td>", kVersion);
    SendToBrowser("</tr>\n");
    SendToBrowser("<tr>\n");
    Printf("  <td width=\"25%%\"><b>Release Date:</b></td>\n");
    Printf("  <td width=\"75%%\"><b> %s</b><td>\n", kReleaseDate);
    SendToBrowser("</tr>\n");
    SendToBrowser("</table>\n");
    SendToBrowser("<hr>\n");
    // The guide link names the help document in PAGE_TO_DISPLAY on this program's DISPLAY_PAGE
    // page. The visitors' link goes to the listing program instead.
    SendToBrowser("<p>Guides to every administration page are one click away: the <a "
                  "href=\"MervaneConfig.exe?PAGE=DISPLAY_PAGE&PAGE_TO_DISPLAY=MervaneConfigDocs.hlp\">"
                  "administrator's guide</a>, and the help button at the foot of each page. Your "
                  "visitors have their own at <a href=\"/MervaneListing.exe?PAGE=MervaneDisplayAbout\">"
                  "the library's about page</a>.</p>");
    SendToBrowser("\t\t<hr>\n");
    SendToBrowser("\t\t<font size=\"2\"><p><b>Hulm media server. The program and its documents "
                  "belong to their authors; the libraries below belong to theirs.</b></p>");
    SendToBrowser("    <br>\n");
    // The count comes from the array's size, so adding a credit needs no other change. With nine
    // notices, i runs from 0 to 8.
    const std::size_t count = sizeof kLibraryCredits / sizeof kLibraryCredits[0];
    for (std::size_t i = 0; i < count; ++i) {
      // Each notice is passed as the argument of "%s", not as the format, so its text is written
      // as it stands even if it held a percent sign.
      SendToBrowser("%s", kLibraryCredits[i]);
      // An empty paragraph goes between two notices and none after the last. Nine notices give
      // eight separators; the first is indented with blanks and the later ones with tabs.
      if (i + 1 < count) SendToBrowser(i == 0 ? "    <p>&nbsp;</p>" : "\t\t<p>&nbsp;</p>");
    }
    // Closes the smaller font that was opened before the credits.
    SendToBrowser("\t\t<p>&nbsp;</p></font>");
  } catch (...) {
    // The about page ends where it failed; nothing to report.
  }
  return 0;
}
