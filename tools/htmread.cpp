// htmread: converts HTML documents with the reader and the reference host,
// to the reader's token listing, JSON Lines, UTF-8 text or RTF.
//
// Each output is written as the reader makes it, through one buffer of
// 64 KiB, and input that cannot seek is kept in a spool file rather than in
// memory, so htmread's memory does not grow with the document.
//
// Exit status: 0 every input done; 1 an input cannot be read or an output
// cannot be written; 2 bad usage; 3 the reader's output failed a host check
// (framing, reserve, memory, progress); 4 htmread itself failed (out of
// memory).  With several inputs, the highest status of a failing one.

#include <htmreader/htmreader.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "batch.h"
#include "convert.h"
#include "formats.h"
#include "host/charset_convert.h"

namespace {

using htmread::kExitFile;
using htmread::kExitInternal;
using htmread::kExitUsage;

// 268435456 bytes, which fits in int32_t, so the cast in the --buffer handler keeps the value.
constexpr uint64_t kMaxBuffer = uint64_t{1} << 28;

// The reader's option bits under readable names.
struct Flag {
  const char* option;
  uint32_t bit;
  const char* description;
};
// describe() makes one option of each row, so a new row is all that a new named bit needs.
const Flag kFlags[] = {
    {"--text-only", HTM_OPT_TEXT_ONLY, "no hotspots; images as their alternative text"},
    {"--structure", HTM_OPT_STRUCTURE, "lists and list paragraphs as STRUCT tokens"},
    {"--image-refs", HTM_OPT_IMAGE_REFS, "images as their references only, no hotspots"},
    {"--keep-links", HTM_OPT_KEEP_LINKS, "with --image-refs: hotspots after all"},
};

// A number in decimal or, after 0x, in hex; nothing else around it.
std::optional<uint64_t> parseNumber(std::string_view text, uint64_t max) {
  unsigned base = 10;
  // The prefix counts only with something after it: "0x1F" is read as 1F in base 16 and gives 31,
  // while "0x" alone stays decimal and is refused at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // Tested before the multiplication, so `value` can neither wrap nor pass `max`. With max
    // 2147483647 and value 214748364, the digit 7 passes, since (max - 7) / 10 is 214748364, but 8
    // gives 214748363 and is refused. The subtraction needs `max` to be at least the largest
    // digit, 15; each caller passes far more.
    if (value > (max - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

// Replaces only the usage part of the help; the option list and the rest still come from CLI11's
// own formatter.
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override {
    return "usage: htmread [options] FILE...\n"
           "Converts HTML documents with the reader: its token listing, JSON Lines, UTF-8\n"
           "text or RTF.\n";
  }
};

// What the parser fills in, apart from the two words of option bits. The options are bound to its
// members by reference, so it must stay in place until parsing is over.
struct Command {
  htmread::BatchOptions batch;
  htmread::ConvertOptions convert;
  bool help = false;
};

// The text after the options in --help, without its last line end (CLI11
// adds one after a footer it gets from a function).  Made only when the help
// is shown.
std::string footer() {
  std::string text = "Output forms (-t):\n";
  for (const htmread::Format& format : htmread::formats()) {
    std::string name(format.name);
    // Pads the name to a column of eight: "text" gets four spaces. A name longer than eight
    // characters would be cut here.
    name.resize(8, ' ');
    text += "  " + name + std::string(format.description) + "\n";
  }
  text +=
      "\n"
      "FILE - is standard input.  With several inputs, -o names a folder that gets one\n"
      "file per input (its name, with .tokens, .txt, .jsonl or .rtf), and -j N converts N\n"
      "at a time; without -o they go to standard output one after another.  Text is\n"
      "converted to UTF-8 from the character set the document declares, or else from\n"
      "the default: UTF-8 after a byte-order mark or when the input is valid UTF-8,\n"
      "otherwise windows-1252 (--charset sets the default instead).\n"
      "\n"
      "exit status: 0 all done, 1 an input not readable or an output not writable,\n"
      "2 bad usage, 3 the reader's output failed a check, 4 htmread failed (out of memory)";
  return text;
}

// Builds the parser over `command`.
void describe(CLI::App& app, Command& command, uint32_t& namedFlags, uint32_t& rawFlags) {
  app.formatter(std::make_shared<UsageFormatter>());
  // Called without a name, this removes CLI11's built-in help flag. -h then only sets
  // `command.help`, and main prints the text itself and can check that it was written.
  app.set_help_flag();
  app.add_flag("-h,--help", command.help, "this text");
  app.footer(std::function<std::string()>(footer));
  // The callbacks below capture this by reference and run after describe() has returned. That
  // holds because it refers to the Command in main, not to a local object.
  auto& convert = command.convert;

  // An error thrown from a callback leaves through app.parse() and becomes a usage error in main.
  // The same goes for the other handlers that check their value.
  app.add_option_function<std::string>(
         "-t,--to,--format",
         [&convert](const std::string& name) {
           convert.format = htmread::findFormat(name);
           if (convert.format == nullptr)
             throw CLI::ValidationError("unknown format '" + name + "'");
         },
         "output form: tokens (the default), text, json or rtf")
      ->type_name("FORMAT");
  app.add_option("-o,--output", command.batch.output,
                 "write to FILE (a folder with several inputs), not standard output")
      ->type_name("FILE");
  app.add_option("-j,--jobs", command.batch.jobs, "convert N inputs at a time (with -o FOLDER)")
      ->type_name("N")
      ->check(CLI::Range(1u, 256u).description(""));
  app.add_option_function<std::string>(
         "--charset",
         [&convert](const std::string& name) {
           convert.charset = htmhost::charsetByName(name);
           if (!convert.charset) throw CLI::ValidationError("unknown character set '" + name + "'");
         },
         "read text the document declares no set for in NAME (utf-8, shift_jis, cp1251, ...)")
      ->type_name("NAME");
  app.add_flag("--link-urls", convert.linkAddresses,
               "text: each link's address in <> after its text");
  for (const Flag& flag : kFlags) {
    // A 32-bit value takes at most eight hex digits, so the array is large enough. to_chars adds
    // no terminator, hence the string made from the range up to `end`.
    char hex[8];
    const auto end = std::to_chars(hex, hex + sizeof hex, flag.bit, 16).ptr;
    app.add_flag_callback(
        flag.option, [&namedFlags, bit = flag.bit]() { namedFlags |= bit; },
        "option bit 0x" + std::string(hex, end) + ": " + flag.description);
  }
  app.add_flag("--summary", convert.summary,
               "then the summary record, custom properties and character set (JSON with -t json)");
  app.add_flag("--links", convert.links.list,
               "then every hotspot: number, target anchor, URL (JSON with -t json)");
  app.add_option_function<std::string>(
         "--hit",
         [&convert](const std::string& text) {
           // The limit keeps the later cast to int32_t from changing the number.
           auto n = parseNumber(text, INT32_MAX);
           if (!n || text.starts_with("0x"))
             throw CLI::ValidationError("bad hotspot number '" + text + "'");
           convert.links.hit = static_cast<int32_t>(*n);
         },
         "then activate hotspot N and print what the host was asked to do")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--flags",
         [&rawFlags](const std::string& text) {
           auto n = parseNumber(text, UINT32_MAX);
           if (!n) throw CLI::ValidationError("bad number in --flags=" + text);
           // Kept apart from `namedFlags` because this assigns rather than adds. In one shared
           // word, --flags given after --text-only would wipe out the named bit.
           rawFlags = static_cast<uint32_t>(*n);
         },
         "raw option bits, decimal or 0x hex, added to those above")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--buffer",
         [&convert](const std::string& text) {
           auto n = parseNumber(text, kMaxBuffer);
           // parseNumber has already refused anything above kMaxBuffer, so only zero is left to
           // rule out.
           if (!n || *n < 1)
             throw CLI::ValidationError("bad buffer size in --buffer=" + text + " (1 to " +
                                        std::to_string(kMaxBuffer) + ")");
           convert.run.bufferSize = static_cast<int32_t>(*n);
         },
         "host buffer size in bytes (default 4096)")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--vary-buffer",
         [&convert](const std::string& text) {
           // The whole 64-bit range is accepted as a seed, 0 included.
           auto n = parseNumber(text, UINT64_MAX);
           if (!n) throw CLI::ValidationError("bad seed in --vary-buffer=" + text);
           convert.run.sizeSeed = *n;
         },
         "a new buffer size for every fill, from 0 to the --buffer size, drawn from SEED")
      ->type_name("SEED");
  // A callback, since the option has to turn off a setting that is on by default.
  app.add_flag_callback(
      "--no-progress", [&command]() { command.batch.progress = false; },
      "no progress bar (one is drawn on a terminal for large input)");
  // A name without dashes makes this the positional argument, and the vector behind it gathers
  // every FILE in the order given.
  app.add_option("FILE", command.batch.inputs, "the documents; - is standard input")->type_name("");
}

}  // namespace

// Two levels of try keep the exit statuses apart: the inner one turns a bad command line into
// kExitUsage, the outer one turns other standard exceptions that reach main into kExitInternal.
// Failures of single inputs are not thrown this far but come back as convertAll's result.
int main(int argc, char** argv) {
  try {
    Command command;
    uint32_t namedFlags = 0;
    uint32_t rawFlags = 0;
    CLI::App app("", "htmread");
    describe(app, command, namedFlags, rawFlags);
    try {
      app.parse(argc, argv);
      // Help may be asked for without a FILE. These checks throw CLI11's own error type, so they
      // end in the same handler as errors found by the parser.
      if (!command.help && command.batch.inputs.empty())
        throw CLI::ValidationError("no FILE given");
      for (const std::string& input : command.batch.inputs)
        if (input.empty()) throw CLI::ValidationError("empty FILE name");
    } catch (const CLI::ParseError& e) {
      std::string what = e.what();
      // Puts plainer words in place of CLI11's message for --hit without a value. The match is on
      // the start of the library's text, so if that wording changes the original message is shown
      // instead.
      if (what.starts_with("--hit: 1 required")) what = "--hit needs a hotspot number";
      std::cerr << "htmread: " << what << "\n" << app.help();
      return kExitUsage;
    }
    if (command.help) {
      // The flush is part of the condition because text still held in the stream's buffer would
      // hide a failed write, such as one to a full disk.
      if (std::cout << app.help() << std::flush) return 0;
      std::cerr << "htmread: cannot write the output: " << std::strerror(errno) << "\n";
      return kExitFile;
    }
    // Joined only after parsing, so the order of the options does not matter and a bit given both
    // ways is simply set.
    command.convert.run.flags = namedFlags | rawFlags;
    // convertAll and convertStream use the format without testing for null, so it must be set
    // before the call.
    if (command.convert.format == nullptr) command.convert.format = &htmread::formats().front();
    return htmread::convertAll(command.batch, command.convert);
  } catch (const std::exception& e) {
    std::cerr << "htmread: " << e.what() << "\n";
    return kExitInternal;
  }
}
