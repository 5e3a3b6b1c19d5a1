#include <sqlite3.h>
#include <vector>
