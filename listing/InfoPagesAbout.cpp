// The about page: the logo, what the product is for, where to read more, and the credits of the
// picture libraries the thumbnail engine is built on.
#include "listing/InfoPages.h"
#include "pages/PageRun.h"
#include "pages/PageDecoration.h"
#include "platform/TextFile.h"

namespace {

// Shown in bold between the logo paragraph and the first rule.
constexpr const char* kDescription =
    "<p><b>Hulm puts your personal photographs, music and movies on the web for you and the people "
    "you choose. Setting it up takes no more than copying your files into folders: every folder "
    "becomes a page, with album art, notes, playlists and picture galleries made for you. A quick "
    "start guide is there for those who need it, and no knowledge of building web sites or web "
    "pages is needed.</b></p>\n";

// Where a visitor reads more: the guides that come with every installation.
constexpr const char* kInvitation =
    "<p>To find your way around this library, read the <a "
    "href=\"MervaneListing.exe?Help=\\Help\\MervaneListing.hlp\">guide to browsing</a> and the <a "
    "href=\"MervaneListing.exe?PAGE=MervaneListingFAQ\">questions users ask most</a>, or go back to "
    "<a href=\"/\">this server's home page</a>.</p>\n";

// Each library's own notice, as its licence asks a program built on it to carry.
constexpr const char* kLibraryCredits[] = {
    "\t\t<p>For the management of JPEG images, this software uses libjpeg-turbo, copyright (C) "
    "1991-2020 Thomas G. Lane, Guido Vollbeding, copyright (C) 2009-2023 D. R. Commander and the "
    "other libjpeg-turbo authors, distributed under the IJG License and the Modified (3-clause) BSD "
    "License. This software is based in part on the work of the Independent JPEG Group.</p>\n",
    "\t\t<p>For the management of every other picture format, this software uses ImageMagick "
    "(Magick++), copyright (C) 1999 ImageMagick Studio LLC, a non-profit organization dedicated to "
    "making software imaging solutions freely available, licensed under the ImageMagick License "
    "(<a href=\"https://imagemagick.org/script/license.php\">"
    "https://imagemagick.org/script/license.php</a>). ImageMagick reads PNG and TIFF pictures "
    "through libpng, zlib and libtiff, which carry their own notices.</p>\n",
    "\t\t<p>For WebP pictures, this software uses libwebp, copyright (C) 2010 Google Inc., "
    "distributed under the Modified (3-clause) BSD License.</p>\n",
    "\t\t<p>For HEIC and HEIF pictures, this software uses libheif, copyright (C) 2017 struktur AG, "
    "Dirk Farin and Joachim Bauch, with the HEVC decoder libde265, copyright (C) 2013-2014 struktur "
    "AG, Dirk Farin and the openHEVC contributors, both licensed under the GNU Lesser General Public "
    "License, version 3 or later.</p>\n",
    "\t\t<p>For AVIF pictures, this software uses libavif, copyright (C) 2019-2022 Joe Drago, with "
    "the AV1 decoder dav1d, copyright (C) 2018-2022 VideoLAN and dav1d authors, both distributed "
    "under the BSD 2-Clause License.</p>\n",
};

}  // namespace

// Writes everything from the logo to the closing BODY and HTML tags, then flushes.
void DisplyAbout(const PageRun& run) {
  try {
    platform::out::Printf(
        "<p align=\"center\"><img border=\"0\" src=\"/NA/Icons/Logo-Large.gif\" align=\"right\" "
        "width=\"300\" height=\"227\"><br>\n");
    platform::out::Printf("</p>\n");
    // Write is used rather than Printf, so the text passes as is and no percent sign in it is read
    // as a format directive.
    platform::out::Write(kDescription);
    platform::out::Printf("<hr>\n");
    platform::out::Write(kInvitation);
    platform::out::Printf("\t\t<hr>\n");
    // kCreditText opens the small-type block, which the empty paragraph after the last credit
    // closes.
    platform::out::Printf("\t\t<font size=\"2\"><p><b><b>%s</b></p>", kCreditText);
    platform::out::Printf("    <br>\n");
    // The count comes from the array itself, so a credit added to kLibraryCredits is written with
    // no other change. The closing font tag follows the last credit: with five credits, i = 4
    // takes the closing form.
    const std::size_t count = sizeof kLibraryCredits / sizeof kLibraryCredits[0];
    for (std::size_t i = 0; i < count; ++i) {
      platform::out::Write(kLibraryCredits[i]);
      // The empty paragraph after the last credit also closes the small type.
      platform::out::Printf(i + 1 < count ? "\t\t<p>&nbsp;</p>\n" : "\t\t<p>&nbsp;</p></font>");
    }
    platform::out::Printf("  </BODY>\n");
    platform::out::Printf("</HTML>\n");
    // Flushes so the whole page reaches the client before the function returns.
    platform::out::Flush();
  } catch (...) {
    // Whatever was written before the exception stays on the page; the run only logs it.
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in DisplyAbout()");
  }
}
