// MasterRow: one row of a design table (a map from each column name of the file's header to
// its text), the parser of a table file's text into rows, and the converters that read one
// column as text, integer or number. Nothing here reads files or needs a stage: MasterData
// reads the files through the resource search paths, and the rules' tables and the tools parse
// texts they read themselves.
//
// The format has no quoting: a comma always separates, a backslash followed by 'n' inside a
// field is a line break, a trailing comma adds no field, and carriage returns stay in data
// fields (the numeric converters stop at them) while they are removed from the column names.
//
// Free functions without state; any thread (the log is thread-safe).
#pragma once

#include <map>
#include <string>
#include <vector>

using MasterRow = std::map<std::string, std::string>;

// The rows of a table file's text; `fileName` names it in log lines. Fields beyond the
// header's columns are dropped (logged with the file and line).
std::vector<MasterRow> parseMasterRows(const std::string& text, const std::string& fileName);

// `text` with every occurrence of `from` replaced by `to`, scanning left to right and resuming
// after each inserted `to`. An empty `from` leaves the text as it is.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);

// The converters read one column of a row. A missing column raises the assertion
// "そのパラメータは存在しない" and answers "" / 0 / 0.
//
// The text of the column.
std::string convertString(const MasterRow& row, const std::string& column);
// The column as a decimal int: leading white space, an optional sign, digits up to the first
// other character; no digits give 0. Values beyond the int range give INT_MIN / INT_MAX.
int convertInteger(const MasterRow& row, const std::string& column);
// The column as a decimal number (leading white space, optional sign, digits with an optional
// decimal point, optional exponent; reading stops at the first character that does not fit,
// nothing readable gives 0), read in double precision and narrowed to float (values beyond the
// float range become infinities).
float convertFloat(const MasterRow& row, const std::string& column);

// `id` unchanged; a negative id raises the assertion "idがマイナス". Row indexes are wrapped in
// it before getDataForKey.
int idcheck(int id);
