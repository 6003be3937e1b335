#include "engine/system/CSinTable.h"

#include <cmath>

int32_t CSinTable::s_Table[512];

namespace {

// Fills the table before main runs.
CSinTable g_SinTable;

} // namespace

CSinTable::CSinTable()
{
    const long double step = 0.01227184630308513L;
    for (int i = 0; i < 512; ++i)
        s_Table[i] = static_cast<int32_t>(std::sin(static_cast<long double>(i) * step) * 65536.0L);
}
