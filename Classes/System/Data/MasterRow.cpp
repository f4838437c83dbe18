#include "System/Data/MasterRow.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Common/GameLog.h"
#include "Common/Helpers.h"
#include "engine/Log.h"

namespace {

// The labels the assertion lines name as their source.
constexpr const char* kDefineFile = "Define";

// The column's value, or null (logged) when the row has no such column; the converters raise
// the assertion themselves so that it names them.
const std::string* findColumn(const MasterRow& row, const std::string& column) {
    auto it = row.find(column);
    if (it == row.end()) {
        VLOGE("MasterData", "missing column \"%s\"", column.c_str());
        return nullptr;
    }
    // The pointer aims into the row itself, so it holds only while that row exists and keeps this
    // column.
    return &it->second;
}

// The assertion a converter raises for a column the row does not have.
std::string noColumn(const std::string& column) {
    return "そのパラメータは存在しない: the row has no column \"" + column + "\"";
}

bool isSpace(char c) {
    // The cast matters for bytes above 127, as in UTF-8 text: a negative char passed to isspace is
    // undefined behaviour.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::vector<MasterRow> parseMasterRows(const std::string& input, const std::string& fileName) {
    std::vector<MasterRow> table;
    std::string text = input;
    // Spreadsheet programs like to open a file with a byte-order mark; it is not part of the
    // first column's name.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

    std::vector<std::string> lines = split(text, '\n');
    if (lines.empty()) return table;

    std::vector<std::string> header;
    for (const std::string& raw : split(lines[0], ',')) {
        std::string name = replaceAll(raw, "\\n", "\n");
        // With CRLF line ends the last name would otherwise keep its carriage return, and a lookup
        // of "cost" would miss "cost\r".
        name = replaceAll(name, "\r", "");
        name = replaceAll(name, "\\n", "");
        header.push_back(name);
    }

    for (size_t lineNo = 1; lineNo < lines.size(); ++lineNo) {
        MasterRow row;
        // Filling in the whole header first covers short lines: under "id,name,cost" the line
        // "3,Wheel" still gets an empty "cost", which reads as 0 instead of raising the
        // missing-column assertion.
        for (const std::string& name : header) row[name] = "";
        std::vector<std::string> fields = split(lines[lineNo], ',');
        if (fields.size() > header.size()) {
            VLOGW("MasterData", "%s line %zu: %zu fields under %zu columns, extra fields dropped",
                  fileName.c_str(), lineNo + 1, fields.size(), header.size());
        }
        for (size_t i = 0; i < fields.size() && i < header.size(); ++i) {
            // If the header names a column twice, the later field overwrites the earlier one.
            row[header[i]] = replaceAll(fields[i], "\\n", "\n");
        }
        table.push_back(std::move(row));
    }
    return table;
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match at pos without moving it on, and the loop below would not end.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        // Continuing behind the match in the source text keeps inserted text from being searched.
        // Replacing "aa" by "b" in "aaa" matches once at 0, goes on at 2 and gives "ba".
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string convertString(const MasterRow& row, const std::string& column) {
    const std::string* value = findColumn(row, column);
    if (!value) {
        GAME_ASSERT_FAIL(kDefineFile, noColumn(column).c_str());
        return std::string();
    }
    return *value;
}

int convertInteger(const MasterRow& row, const std::string& column) {
    const std::string* value = findColumn(row, column);
    if (!value) {
        GAME_ASSERT_FAIL(kDefineFile, noColumn(column).c_str());
        return 0;
    }
    const std::string& s = *value;
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long n = 0;
    bool clamped = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (!clamped) {
            n = n * 10 + (s[i] - '0');
            // The limit lies one above INT_MAX so that "-2147483648" passes as INT_MIN; the same
            // digits without the sign are caught by the range check below and give INT_MAX. Once
            // clamped, further digits are skipped, so n cannot overflow however long the field is.
            if (n > static_cast<long long>(INT_MAX) + 1) clamped = true;
        }
    }
    if (negative) n = -n;
    if (clamped || n > INT_MAX || n < INT_MIN) {
        VLOGW("MasterData", "column \"%s\": \"%s\" beyond the int range", column.c_str(),
              s.c_str());
        return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(n);
}

float convertFloat(const MasterRow& row, const std::string& column) {
    const std::string* value = findColumn(row, column);
    if (!value) {
        GAME_ASSERT_FAIL(kDefineFile, noColumn(column).c_str());
        return 0;
    }
    const std::string& s = *value;
    // Take only the part the number syntax allows (strtod alone would also read hexadecimal,
    // "inf" and "nan"), then let strtod convert that part.
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers, while
    // "-" or "." alone gives 0.
    if (mantissaDigits == 0) return 0;
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is tried with a separate index and taken only if a digit follows: "1.5e2kg"
        // reads as 150, but "3e" and "3e+" stop before the e and read as 3.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            end = j;
        }
    }
    std::string number = s.substr(start, end - start);
    double d = std::strtod(number.c_str(), nullptr);
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
        // The infinity is chosen by hand because C++ leaves the cast of a double beyond the float
        // range undefined.
        return std::signbit(d) ? -HUGE_VALF : HUGE_VALF;
    }
    return static_cast<float>(d);
}

int idcheck(int id) {
    if (id < 0)
        GAME_ASSERT_FAIL(kDefineFile,
                         ("idがマイナス: id " + std::to_string(id) + " is below 0").c_str());
    // A negative id is still returned, so if the run goes on after the assertion, getDataForKey()
    // answers it with the empty row.
    return id;
}
