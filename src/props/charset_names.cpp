// The character set names the reader understands, in lookup order.
#include "props/charsets.h"

// A shortened name takes the first entry it begins: "iso-8859" gives 5, through "iso-8859-2". No
// id may be 0, which lookupCharset reads as no set chosen yet. Keep kCharsetNameCount equal to the
// number of rows: a larger count leaves null names at the end for the lookup to compare.
const CharsetName CharsetNames[kCharsetNameCount] = {
    {"shift-jis", 1},     {"x-sjis", 1},        {"shift_jis", 1},      {"gb18030", 94},
    {"gb2312", 2},        {"gb_2312-80", 2},    {"big5", 3},           {"ks_c_5601", 4},
    {"ksc 5601", 4},      {"ks-c-5601", 4},     {"ks_c_5601-1987", 4}, {"windows-1250", 5},
    {"iso-8859-2", 5},    {"windows-1251", 6},  {"iso-8859-5", 6},     {"windows-1252", 7},
    {"us-ascii", 7},      {"iso-8859-1", 7},    {"windows-1253", 8},   {"iso-8859-7", 8},
    {"windows-1254", 9},  {"windows-1255", 10}, {"windows-1256", 11},  {"windows-1257", 12},
    {"windows-1258", 13}, {"iso-8859-3", 16},   {"iso-8859-4", 17},    {"iso-8859-6", 19},
    {"iso-8859-8", 21},   {"iso-8859-9", 22},   {"iso-8859-10", 81},   {"iso-8859-13", 82},
    {"iso-8859-14", 23},  {"iso-8859-15", 24},  {"iso-2022-jp", 55},   {"utf-8", 53},
    {"utf-7", 54},        {"euc-jp", 66},       {"x-euc-jp", 66},      {"DOS-862", 35},
};
