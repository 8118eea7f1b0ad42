/*
 * Turns one input into one output form, an exit status and, on failure, a message. convertFile
 * opens the input and hands it to convertStream, which refuses binary data, settles the default
 * character set, scans the document first if the form asks for it, then runs the reader with each
 * fill going straight to the form's writer. The summary and links reports read the same stream
 * again and add to the same output.
 */
#include "convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "document_scan.h"
#include "host/charset_convert.h"
#include "host/host.h"
#include "host/streams.h"
#include "summary_format.h"

namespace htmread {

namespace {

// Bytes looked at for a NUL to tell binary data from a document.
constexpr int32_t kSniffBytes = 4096;

// True when the first bytes hold a NUL: no HTML document does, while
// images, archives and executables nearly always do.  Leaves the stream at
// its start.
bool looksBinary(htmhost::InputStream& input) {
  // With the contents at hand the search runs on them in place and the stream is not read. The
  // smaller of the two sizes keeps it inside a short document: 100 bytes are searched as 100, not
  // 4096.
  if (const auto bytes = input.contents()) {
    return std::memchr(bytes->data(), 0, std::min<size_t>(bytes->size(), kSniffBytes)) != nullptr;
  }
  HostStream* stream = input.stream();
  std::vector<char> head(kSniffBytes);
  const int32_t got = stream->read(stream, head.data(), kSniffBytes);
  stream->seek(stream, 0, 0);
  // Only the bytes read are searched: the vector starts zero-filled, so the rest of `head` would
  // pass for NULs. An empty or failed read counts as not binary, and the caller then asks the
  // stream whether it failed.
  return got > 0 && std::memchr(head.data(), 0, static_cast<size_t>(got)) != nullptr;
}

}  // namespace

int convertFile(const std::string& input, std::ostream& out, const ConvertOptions& options,
                std::string& message, const ProgressSink& progress) {
  std::string error;
  auto stream = htmhost::InputStream::open(input, error);
  if (!stream) {
    message = "htmread: " + error;
    return kExitFile;
  }
  return convertStream(*stream, input == "-" ? "standard input" : input, input, out, options,
                       message, progress);
}

int convertStream(htmhost::InputStream& source, const std::string& name, const std::string& input,
                  std::ostream& out, const ConvertOptions& options, std::string& message,
                  const ProgressSink& progress) {
  htmhost::InputStream* stream = &source;
  auto failedInput = [&]() {
    message = "htmread: " + name + ": " + stream->failure();
    return kExitFile;
  };
  if (looksBinary(*stream)) {
    message = "htmread: " + name + ": binary data, not an HTML document";
    return kExitFile;
  }
  if (stream->failed()) return failedInput();

  htmhost::RunOptions runOptions = options.run;
  // htmread goes on as long as the reader makes fills; the input alone
  // bounds the run.
  runOptions.maxCalls = INT64_MAX;

  WriterSettings settings;
  settings.linkAddresses = options.linkAddresses;
  // A set named by the user wins over detection. Forms that do not convert text skip detection and
  // keep the default in WriterSettings.
  if (options.charset) {
    settings.defaultCharset = *options.charset;
  } else if (options.format->convertsText) {
    const auto bytes = stream->contents();
    settings.defaultCharset =
        bytes ? htmhost::detectDefaultCharset(*bytes)
              : htmhost::detectDefaultCharset(stream->stream()).value_or(htmhost::kCharsetWestern);
  }
  if (stream->failed()) return failedInput();
  std::optional<DocumentScan> scan;
  if (options.format->needsScan) {
    scan = scanDocument(stream->stream(), runOptions, settings.defaultCharset);
    if (stream->failed()) return failedInput();
    if (!scan) {
      message = "htmread: " + name + ": the input cannot be read twice";
      return kExitFile;
    }
    // The writer gets a pointer into `scan`, which is declared before it and so outlives it.
    settings.scan = &*scan;
  }

  htmhost::Host host;
  host.allocator().setChecking(false);  // blocks are neither filled nor held back
  host.notifier().keepEvents(false);
  if (options.charset || options.format->convertsText)
    host.setDefaultCharset(settings.defaultCharset);
  std::unique_ptr<FormatWriter> writer = options.format->make(out, settings);
  // The observer refers to the local `writer`, so it is taken off again as soon as the run ends.
  host.notifier().observe([&writer](const htmhost::Event& e) { writer->event(e); });
  std::string writeError;
  auto sink = [&](htmhost::Session& session, const htmhost::Session::Fill& fill,
                  const htmhost::FaceNames& faces) {
    writer->fill(session, fill, faces);
    if (progress) progress(fill.percent);
    if (!out) writeError = std::strerror(errno);
    return writeError.empty();
  };
  htmhost::RunOptions fillOptions = runOptions;
  // Set on a copy, because the reports below still take `runOptions` as it was.
  fillOptions.keepTokens = !writer->readsInPlace();
  const htmhost::RunStatus status =
      htmhost::streamDocument(host, stream->stream(), fillOptions, htmhost::SessionSink(sink));
  host.notifier().observe(nullptr);
  if (writeError.empty()) writer->finish();
  if (stream->failed()) return failedInput();
  const bool json = options.format->name == "json";
  if (writeError.empty() && options.summary &&
      !writeSummary(stream->stream(), runOptions, out, json)) {
    message = "htmread: " + name + ": no summary (the stream cannot be read again)";
    return kExitFile;
  }
  if (writeError.empty() && options.links.wanted() &&
      !writeLinks(stream->stream(), input, runOptions, options.links, out, json)) {
    message = "htmread: " + name + ": no links (the stream cannot be read again)";
    return kExitFile;
  }
  // A result smaller than convertTo's 64 KiB buffer may reach the descriptor only at this flush,
  // so a full disk can first show here.
  if (writeError.empty() && !out.flush()) writeError = std::strerror(errno);
  if (!writeError.empty()) {
    message = "htmread: cannot write the output: " + writeError;
    return kExitFile;
  }
  if (stream->failed()) return failedInput();
  // Judged last: the output and the reports are already written, and read or write failures take
  // precedence over a failed check.
  if (!status.ok()) {
    message = "htmread: " + name + ": the reader's output failed a check: " + status.error;
    return kExitReader;
  }
  return 0;
}

}  // namespace htmread
