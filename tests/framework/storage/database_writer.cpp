// Writes to a framework database in a loop until killed: database_writer <path>. Prints
// "ready" after its first commit.
#include <QCoreApplication>
#include <cstdio>

#include "storage/database_opener.h"

int main(int argc, char** argv) {
  // Any other argument count exits with 2 before anything is opened.
  if (argc != 2) return 2;
  ybc::TYBCDatabaseOpener opener;
  auto db = opener.Open(QString::fromLocal8Bit(argv[1]));
  db->ExecuteBound(QStringLiteral("create table if not exists Statistics (Day int primary key, Seconds int, Notes)"),
                   {});
  db->ExecuteBound(QStringLiteral("create table if not exists YBC_CONFIG (Ident text primary key, Value text)"), {});
  bool ok = false;
  // coalesce turns an empty table into 0, so the first day written is 1. A restarted writer
  // continues after the highest stored Day instead of colliding with the primary key.
  auto last = db->QueryBound(QStringLiteral("select coalesce(max(Day), 0) as Day from Statistics"), {}, ok);
  int64_t day = 0;
  if (last) last->GetInt64At(0, &day);
  bool announced = false;
  for (;;) {
    ++day;
    db->ExecuteBound(QStringLiteral("insert into Statistics values (?, ?, randomblob(3000))"), {day, day * 10});
    // Each pass inserts a day, updates the last 50 days, keeps a config row current and prunes
    // days more than 200 back, so the file keeps changing while the row count stays near 200.
    db->ExecuteBound(QStringLiteral("update Statistics set Seconds = Seconds + 1 where Day > ? - 50"), {day});
    db->ExecuteBound(QStringLiteral("insert or replace into YBC_CONFIG values ('last', ?)"), {QString::number(day)});
    db->ExecuteBound(QStringLiteral("delete from Statistics where Day < ? - 200"), {day});
    if (!announced) {
      std::printf("ready\n");
      // The flush keeps ready from waiting in the buffer, since the loop never returns.
      std::fflush(stdout);
      announced = true;
    }
  }
}
