/* Fetches the installed module's entry-point table through the public
 * header, from C, and says which slots are filled. */
#include <htmreader/htmreader.h>
#include <stdio.h>

int main(void) {
  ReaderInterface table = {0};
  if (htmGetReaderInterface(&table) != &table) {
    puts("htmGetReaderInterface did not return the table");
    return 1;
  }
  printf("allocateContext=%d initDoc=%d fillBuffer=%d freeContext=%d getDocCharset=%d\n",
         table.allocateContext != 0, table.initDoc != 0, table.fillBuffer != 0,
         table.freeContext != 0, table.getDocCharset != 0);
  return 0;
}
