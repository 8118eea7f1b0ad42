// Lists the document given as the argument with the installed reference
// host and module: the listing, and an ERROR line when a host check fails.
#include <host/driver.h>
#include <htmreader/htmreader.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: list_document HTML\n";
    return 2;
  }
  std::cout << htmhost::listDocument(argv[1]);
  return 0;
}
