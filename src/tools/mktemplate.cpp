// ravo-mktemplate SCHEMA.sql FOLDER OUT.db
//
// Builds one encrypted template database from its reviewable text form:
// SCHEMA.sql creates the tables, then every <Table>.tsv of FOLDER fills the
// table of that name (see data/templates/README.md).  Any malformed line is
// reported with file and line, and no output file is left behind.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/uDatabase.h"
#include "store/uFileVersion.h"
#include "store/uSysConfig.h"

namespace fs = std::filesystem;
using namespace ravo;

namespace {

// Carries a message that already names the file and line; main adds the folder before printing it.
struct TError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Empty fields are kept: "a\t\tb" gives three fields, a trailing tab gives an empty last field,
// and an empty line gives one empty field.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> r;
  size_t start = 0;
  for (;;) {
    size_t p = line.find(sep, start);
    r.push_back(line.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return r;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw TError("cannot read " + p.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An empty cell counts as 0. from_chars must use up the whole string, so "1.5x", " 1" and "+1" are
// all rejected.
bool ParseNumber(const std::string& s, double& v) {
  if (s.empty()) {
    v = 0;
    return true;
  }
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

struct TColumn {
  std::string Name;
  bool Numeric = false;
};

// In table_info rows, column 1 is the name and column 2 the declared type; any type but TEXT, in
// any case, including an empty type, counts as numeric.
std::vector<TColumn> TableColumns(TDatabase& db, const std::string& table) {
  std::vector<TColumn> cols;
  TStatement st(db, "PRAGMA table_info(\"" + table + "\")");
  while (st.Step()) {
    std::string type = st.GetText(2);
    for (auto& c : type) c = char(toupper(static_cast<unsigned char>(c)));
    cols.push_back({st.GetText(1), type != "TEXT"});
  }
  return cols;
}

struct TLine {
  int No;
  std::vector<std::string> Fields;
};

// Reads a .tsv: header and data lines, skipping blanks and comments.
std::pair<std::vector<std::string>, std::vector<TLine>> ReadTsv(const fs::path& p) {
  std::istringstream in(ReadFile(p));
  std::string line;
  std::vector<std::string> header;
  std::vector<TLine> rows;
  int no = 0;
  while (std::getline(in, line)) {
    // Counting blank and comment lines too keeps error line numbers equal to those in an editor.
    ++no;
    // Dropping the carriage return lets files with Windows line endings parse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto f = Split(line, '\t');
    // The first line that is neither blank nor a comment is the header.
    if (header.empty()) {
      header = f;
      continue;
    }
    // Each row must have exactly as many fields as the header, so FillTable can index fields by
    // column.
    if (f.size() != header.size())
      throw TError(p.filename().string() + ":" + std::to_string(no) + ": " + std::to_string(f.size()) +
                   " fields, header has " + std::to_string(header.size()));
    rows.push_back({no, f});
  }
  if (header.empty()) throw TError(p.filename().string() + ": no header line");
  return {header, rows};
}

std::string Where(const fs::path& p, int line) { return p.filename().string() + ":" + std::to_string(line) + ": "; }

void FillTable(TDatabase& db, const fs::path& p, const std::string& table) {
  auto cols = TableColumns(db, table);
  if (cols.empty()) throw TError(p.filename().string() + ": no table " + table + " in the schema");
  auto [header, rows] = ReadTsv(p);
  std::vector<bool> numeric;
  // One prepared statement serves every row, with the columns in header order rather than schema
  // order.
  std::string sql = "INSERT INTO \"" + table + "\" (", marks;
  for (auto& h : header) {
    auto it = std::find_if(cols.begin(), cols.end(), [&](const TColumn& c) { return c.Name == h; });
    if (it == cols.end()) throw TError(p.filename().string() + ": table " + table + " has no column " + h);
    numeric.push_back(it->Numeric);
    sql += (marks.empty() ? "\"" : ",\"") + h + "\"";
    marks += marks.empty() ? "?" : ",?";
  }
  sql += ") VALUES (" + marks + ")";
  TStatement st(db, sql);
  for (auto& r : rows) {
    st.Reset();
    for (size_t i = 0; i < header.size(); ++i) {
      if (numeric[i]) {
        double v;
        if (!ParseNumber(r.Fields[i], v))
          throw TError(Where(p, r.No) + "column " + header[i] + ": not a number: " + r.Fields[i]);
        st.Bind(int(i + 1), v);
      } else {
        st.Bind(int(i + 1), r.Fields[i]);
      }
    }
    // Database failures such as constraint violations are raised again with file and line.
    try {
      st.Run();
    } catch (const EDatabaseError& e) {
      throw TError(Where(p, r.No) + e.what());
    }
  }
}

std::map<long long, std::string> ParamNames(TDatabase& db) {
  std::map<long long, std::string> names;
  TStatement st(db, "SELECT ID, Name FROM Params");
  while (st.Step()) names[st.GetInt(0)] = st.GetText(1);
  return names;
}

void CheckName(const std::map<long long, std::string>& names, const fs::path& p, int line, const std::string& id,
               const std::string& name) {
  double v;
  // The empty check is needed because ParseNumber accepts an empty string as 0.
  if (!ParseNumber(id, v) || id.empty()) throw TError(Where(p, line) + "bad ParamID " + id);
  auto it = names.find(static_cast<long long>(v));
  if (it == names.end()) throw TError(Where(p, line) + "no Params row with ID " + id);
  if (it->second != name)
    throw TError(Where(p, line) + "ParamID " + id + " is \"" + it->second + "\", not \"" + name + "\"");
}

void FillValueList(TDatabase& db, const fs::path& p, const std::map<long long, std::string>& names) {
  auto [header, rows] = ReadTsv(p);
  if (header != std::vector<std::string>{"ParamID", "Name", "Values"})
    throw TError(p.filename().string() + ": header must be ParamID, Name, Values");
  TStatement st(db, "INSERT INTO ParamsValueList (ParamID, ValueID, Value) VALUES (?,?,?)");
  std::set<long long> seen;
  for (auto& r : rows) {
    CheckName(names, p, r.No, r.Fields[0], r.Fields[1]);
    long long id = std::stoll(r.Fields[0]);
    // Each parameter may appear once, so its ValueIDs start at 0 only once.
    if (!seen.insert(id).second) throw TError(Where(p, r.No) + "ParamID " + r.Fields[0] + " listed twice");
    int valueId = 0;
    std::istringstream in(r.Fields[2]);
    std::string tok;
    // Values are whitespace-separated; "N*K" repeats N K times, so "0 5*3" stores ValueIDs 0 to 3
    // with values 0, 5, 5, 5.
    while (in >> tok) {
      std::string num = tok;
      long long count = 1;
      if (auto star = tok.find('*'); star != std::string::npos) {
        num = tok.substr(0, star);
        double c;
        // The count must be a whole number of at least 1: "5*0", "5*1.5" and "5*" (empty, read as
        // 0) are all rejected.
        if (!ParseNumber(tok.substr(star + 1), c) || c < 1 || c != static_cast<long long>(c))
          throw TError(Where(p, r.No) + "bad repeat count in " + tok);
        count = static_cast<long long>(c);
      }
      double v;
      // num is empty for a token such as "*3", which ParseNumber alone would read as 0.
      if (num.empty() || !ParseNumber(num, v)) throw TError(Where(p, r.No) + "not a number: " + tok);
      for (long long k = 0; k < count; ++k) {
        st.Reset();
        st.BindAll(id, valueId++, v);
        st.Run();
      }
    }
  }
}

void Build(const fs::path& schema, const fs::path& folder, const fs::path& out) {
  if (!fs::is_directory(folder)) throw TError("no folder " + folder.string());
  TDatabase db(out.string(), kDefaultDatabaseKey, TDatabase::TOpenMode::omCreate);
  // Everything runs in one transaction, so any throw before Commit leaves nothing committed.
  TTransaction tr(db);
  db.Exec(ReadFile(schema));
  // Params first: the other files refer to its rows.
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".tsv") files.push_back(e.path());
  // Sorting fixes the order of the remaining tables, so the build does not depend on the order of
  // the directory listing.
  std::sort(files.begin(), files.end());
  auto params = folder / "Params.tsv";
  if (!fs::exists(params)) throw TError("no Params.tsv in " + folder.string());
  FillTable(db, params, "Params");
  // Read after Params is filled, so the later checks see exactly the rows just inserted.
  auto names = ParamNames(db);
  for (auto& f : files) {
    std::string table = f.stem().string();
    if (table == "Params") continue;
    if (table == "ParamsValueList") {
      FillValueList(db, f, names);
      continue;
    }
    // SensitiveParam2 rows have their names checked against Params before the ordinary fill.
    if (table == "SensitiveParam2") {
      auto [header, rows] = ReadTsv(f);
      // When a column is absent, find returns end, so the index equals header.size().
      auto id = std::find(header.begin(), header.end(), "ParamID") - header.begin();
      auto nm = std::find(header.begin(), header.end(), "ParamName") - header.begin();
      if (size_t(id) == header.size() || size_t(nm) == header.size())
        throw TError(f.filename().string() + ": needs ParamID and ParamName");
      for (auto& r : rows) CheckName(names, f, r.No, r.Fields[id], r.Fields[nm]);
    }
    FillTable(db, f, table);
  }
  // Every project copied from the template records the catalogue version.
  SetFileCatalogueVersion(db, kCatalogueVersion);
  tr.Commit();
}

}  // namespace

// Exit code 2 for wrong usage, 1 for a failed build, 0 for success.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: ravo-mktemplate SCHEMA.sql FOLDER OUT.db\n";
    return 2;
  }
  fs::path out = argv[3];
  // Building into OUT.db.part and renaming only on success means OUT.db is only ever replaced by a
  // complete file.
  fs::path tmp = out;
  tmp += ".part";
  std::error_code ec;
  // The error-code form makes a missing leftover file harmless.
  fs::remove(tmp, ec);
  try {
    Build(argv[1], argv[2], tmp);
    fs::rename(tmp, out);
  } catch (const std::exception& e) {
    // The partial file is removed, and any failure to remove it is ignored through ec.
    fs::remove(tmp, ec);
    std::cerr << "ravo-mktemplate: " << argv[2] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
