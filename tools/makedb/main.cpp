// mx_makedb OUTPUT SCHEMA.sql [MORE.sql ...]
//
// Makes the SQLite database OUTPUT from schema text: every file is expanded (column families,
// see families.h) and run in one transaction, in the order given. The file is written beside
// OUTPUT first and renamed over it only when every statement succeeded, so a failed run never
// leaves a half-made database at its real name.
#include "families.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs every statement of sql; on failure names the file and the statement that failed.
void runScript(sqlite3* db, const std::string& sql, const std::string& origin)
{
    const char* tail = sql.c_str();
    while (*tail) {
        sqlite3_stmt* stmt = nullptr;
        const char* start = tail;
        if (sqlite3_prepare_v2(db, start, -1, &stmt, &tail) != SQLITE_OK)
            throw std::runtime_error(origin + ": " + sqlite3_errmsg(db) + "\n  in: " +
                                     std::string(start).substr(0, 200));
        if (!stmt)
            continue; // only blanks or comments left
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(origin + ": " + sqlite3_errmsg(db) + "\n  in: " +
                                     std::string(start, tail));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mx_makedb OUTPUT SCHEMA.sql [MORE.sql ...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path tmp = out.string() + ".tmp";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);

    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(tmp.string() + ": " + sqlite3_errmsg(db));
        // Shop files are plain copyable files: rollback journal, never WAL.
        runScript(db, "PRAGMA journal_mode=DELETE; BEGIN;", "setup");
        for (int i = 2; i < argc; ++i) {
            const std::string path = argv[i];
            std::string sql;
            try {
                sql = mx::makedb::stripComments(mx::makedb::expandFamilies(readFile(path)));
            } catch (const mx::makedb::FamilyError& e) {
                throw std::runtime_error(path + ": " + e.what());
            }
            runScript(db, sql, path);
        }
        runScript(db, "COMMIT;", "commit");
        if (sqlite3_close(db) != SQLITE_OK)
            throw std::runtime_error(tmp.string() + ": cannot close");
        db = nullptr;
        std::filesystem::rename(tmp, out);
    } catch (const std::exception& e) {
        if (db)
            sqlite3_close(db);
        std::filesystem::remove(tmp, ec);
        std::fprintf(stderr, "mx_makedb: %s\n", e.what());
        return 1;
    }
    return 0;
}
