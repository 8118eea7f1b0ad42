// Roman letters by decimal place: units I V, tens X L, hundreds C D,
// thousands M Q, ten-thousands W Y.  Labels index it as 2 * place (one) and
// 2 * place + 1 (five); the next place's one serves as ten.
#include "format/labels.h"

const char RomanLetters[11] = "IVXLCDMQWY";
