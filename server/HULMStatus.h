#pragma once
// The status-code file: one line per code, `404 "Not Found" "The requested URL ..."`.
#include "server/HULM.h"

// How far a data line got before it broke off.
enum class StatusParse {
  kOk,
  kCode,              // no space after the code
  kDefinitionStart,   // no opening quote of the Definition
  kDefinitionEnd,     // no closing quote of the Definition
  kDescriptionStart,  // no opening quote of the Description
  kDescriptionEnd,    // no closing quote of the Description
};

// Takes one data line apart (leading white space already skipped, line feed removed). The texts
// are cut to fit the record's fields. No I/O.
StatusParse ParseStatusLine(const char* line, StatusRecord& record);
