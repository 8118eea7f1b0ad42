// The Python binding's native part, htmreader._htmreader: htmread's
// conversion, summary and links reports over a path or bytes in memory, and
// a reader that hands out the JSON objects of one fill at a time.  The
// package (htmreader/__init__.py) checks the arguments' types and turns
// the JSON into Python objects.
//
// Every call runs the reader with the interpreter's lock released; what
// runs then touches only C++ objects.  Failures become Python exceptions:
// OSError for an input that cannot be read, DocumentError (a ValueError)
// for data that is no HTML document, ReaderError (a RuntimeError) when the
// reader's output fails a host check, ValueError for an option out of
// range.
#include <htmreader/htmreader.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert.h"
#include "formats.h"
#include "host/charset_convert.h"
#include "host/host.h"
#include "host/streams.h"
#include "links_report.h"
#include "summary_format.h"

namespace py = pybind11;

namespace {

// The largest host buffer, as htmread takes it.
constexpr int64_t kMaxBuffer = int64_t{1} << 28;
// Bytes looked at for a NUL, as htmread does, to tell binary data.
constexpr int32_t kSniffBytes = 4096;

struct OsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct DocumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct ReaderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the Python functions pass: a path, or the document's bytes.
struct Source {
  std::string data;  // the path, or the bytes
  bool isPath = true;
  std::string name() const { return isPath ? data : "<bytes>"; }
};

struct Options {
  uint32_t flags = 0;
  int32_t buffer = 4096;
  std::optional<uint32_t> charset;  // the default set, not detected
};

Options checkedOptions(int64_t flags, int64_t buffer, const std::optional<std::string>& charset) {
  Options options;
  if (flags < 0 || flags > int64_t{UINT32_MAX})
    throw py::value_error("flags must be from 0 to 0xFFFFFFFF, not " + std::to_string(flags));
  if (buffer < 1 || buffer > kMaxBuffer)
    throw py::value_error("buffer must be from 1 to " + std::to_string(kMaxBuffer) +
                          " bytes, not " + std::to_string(buffer));
  options.flags = static_cast<uint32_t>(flags);
  options.buffer = static_cast<int32_t>(buffer);
  if (charset) {
    options.charset = htmhost::charsetByName(*charset);
    if (!options.charset)
      throw py::value_error("unknown charset '" + *charset +
                            "': not a name htmread's --charset takes");
  }
  return options;
}

// The message of a failing htmread step without htmread's prefix.
std::string withoutPrefix(std::string message) {
  constexpr std::string_view prefix = "htmread: ";
  if (message.starts_with(prefix)) message.erase(0, prefix.size());
  return message;
}

// Bytes in memory as an input stream: a memory file that can seek, so the
// reader, the character-set guess and the second passes read it as they
// read a file.
std::unique_ptr<htmhost::InputStream> openBytes(const std::string& bytes) {
  const int fd = ::memfd_create("htmreader", MFD_CLOEXEC);
  if (fd < 0) throw OsError(std::string("<bytes>: no memory file: ") + std::strerror(errno));
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = errno;
      ::close(fd);
      throw OsError(std::string("<bytes>: cannot write the memory file: ") + std::strerror(error));
    }
    written += static_cast<size_t>(n);
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    throw OsError(std::string("<bytes>: ") + std::strerror(error));
  }
  std::rewind(file);
  std::string error;
  auto stream = htmhost::InputStream::fromFile(file, true, error);
  if (!stream) throw OsError("<bytes>: " + error);
  return stream;
}

// Opens the source and refuses binary data as htmread does (a NUL in the
// first bytes).  Leaves the stream at its start.
std::unique_ptr<htmhost::InputStream> openSource(const Source& source) {
  std::unique_ptr<htmhost::InputStream> stream;
  if (source.isPath) {
    std::string error;
    stream = htmhost::InputStream::open(source.data, error);
    if (!stream) throw OsError(error);
  } else {
    stream = openBytes(source.data);
  }
  HostStream* api = stream->stream();
  std::vector<char> head(kSniffBytes);
  const int32_t got = api->read(api, head.data(), kSniffBytes);
  api->seek(api, 0, 0);
  if (stream->failed()) throw OsError(source.name() + ": " + stream->failure());
  if (got > 0 && std::memchr(head.data(), 0, static_cast<size_t>(got)) != nullptr)
    throw DocumentError(source.name() + ": binary data, not an HTML document");
  return stream;
}

htmhost::RunOptions runOptions(const Options& options) {
  htmhost::RunOptions run;
  run.flags = options.flags;
  run.bufferSize = options.buffer;
  // As in htmread: the input alone bounds the run.
  run.maxCalls = INT64_MAX;
  return run;
}

// htmread -t FORM on the source: the bytes it writes to standard output.
py::bytes convert(const Source& source, const std::string& form, int64_t flags, int64_t buffer,
                  const std::optional<std::string>& charset, bool linkUrls) {
  const Options checked = checkedOptions(flags, buffer, charset);
  const htmread::Format* format = htmread::findFormat(form);
  if (format == nullptr) throw py::value_error("unknown output form '" + form + "'");
  std::string output;
  {
    py::gil_scoped_release release;
    auto stream = openSource(source);
    htmread::ConvertOptions options;
    options.run = runOptions(checked);
    options.format = format;
    options.charset = checked.charset;
    options.linkAddresses = linkUrls;
    std::ostringstream out;
    std::string message;
    const int status = htmread::convertStream(
        *stream, source.name(), source.isPath ? source.data : "", out, options, message);
    if (status == htmread::kExitReader) throw ReaderError(withoutPrefix(message));
    if (status != 0) throw OsError(withoutPrefix(message));
    output = std::move(out).str();
  }
  return py::bytes(output);
}

// htmread -t json --summary: the JSON object of the summary.
std::string summary(const Source& source, int64_t flags, int64_t buffer) {
  const Options checked = checkedOptions(flags, buffer, std::nullopt);
  py::gil_scoped_release release;
  auto stream = openSource(source);
  std::ostringstream out;
  if (!htmread::writeSummary(stream->stream(), runOptions(checked), out, true))
    throw ReaderError(source.name() + ": the reader could not be started for the summary");
  if (stream->failed()) throw OsError(source.name() + ": " + stream->failure());
  return std::move(out).str();
}

// htmread -t json --links: one JSON object a line per hotspot.
std::string links(const Source& source, int64_t flags, int64_t buffer) {
  const Options checked = checkedOptions(flags, buffer, std::nullopt);
  py::gil_scoped_release release;
  auto stream = openSource(source);
  std::ostringstream out;
  htmread::LinksRequest request;
  request.list = true;
  if (!htmread::writeLinks(stream->stream(), source.isPath ? source.data : "", runOptions(checked),
                           request, out, true))
    throw ReaderError(source.name() + ": the reader could not be started for the links");
  if (stream->failed()) throw OsError(source.name() + ": " + stream->failure());
  return std::move(out).str();
}

// The reader run fill by fill, each fill given as the JSON Lines htmread
// -t json writes for it (its host events, then its tokens).  The checks of
// htmhost::streamDocument hold for every fill and for the memory at the end.
class TokenReader {
 public:
  TokenReader(const Source& source, int64_t flags, int64_t buffer,
              const std::optional<std::string>& charset)
      : options_(checkedOptions(flags, buffer, charset)), name_(source.name()) {
    py::gil_scoped_release release;
    stream_ = openSource(source);
    htmread::WriterSettings settings;
    settings.defaultCharset =
        options_.charset
            ? *options_.charset
            : htmhost::detectDefaultCharset(stream_->stream()).value_or(htmhost::kCharsetWestern);
    checkStream();
    host_.notifier().keepEvents(false);
    host_.setDefaultCharset(settings.defaultCharset);
    writer_ = htmread::makeJsonWriter(out_, settings);
    host_.notifier().observe([this](const htmhost::Event& e) { writer_->event(e); });
    liveBefore_ = host_.allocator().liveBlocks();
    const int32_t totalSize = htmhost::streamSize(stream_->stream());
    if (totalSize < 0) throw OsError(name_ + ": the input's size cannot be measured");
    session_ = std::make_unique<htmhost::Session>(host_, options_.flags);
    if (!session_->ok()) throw ReaderError(name_ + ": " + session_->error());
    session_->init(stream_->stream(), totalSize);
  }

  ~TokenReader() {
    host_.notifier().observe(nullptr);
    session_.reset();
  }
  TokenReader(const TokenReader&) = delete;
  TokenReader& operator=(const TokenReader&) = delete;

  // The JSON Lines of the next fill; None after the last.
  std::optional<py::bytes> next() {
    std::string lines;
    {
      py::gil_scoped_release release;
      std::lock_guard lock(mutex_);
      if (!session_ || done_) return std::nullopt;
      const htmhost::Session::Fill fill = session_->fill(sizes_.next());
      ++calls_;
      if (!fill.error.empty())
        throw ReaderError(name_ + ": fill " + std::to_string(calls_) + ": " + fill.error);
      writer_->fill(*session_, fill, host_.notifier().faces());
      checkStream();
      if (session_->done()) finish();
      lines = std::move(out_).str();
      out_.str({});
    }
    return py::bytes(lines);
  }

 private:
  void checkStream() const {
    if (stream_->failed()) throw OsError(name_ + ": " + stream_->failure());
  }

  void finish() {
    done_ = true;
    session_->free();
    host_.notifier().observe(nullptr);
    writer_->finish();
    const htmhost::Allocator& allocator = host_.allocator();
    if (allocator.liveBlocks() != liveBefore_)
      throw ReaderError(name_ + ": the reader left memory blocks not freed");
  }

  Options options_;
  std::string name_;
  htmhost::Host host_;
  std::unique_ptr<htmhost::InputStream> stream_;
  std::ostringstream out_;
  std::unique_ptr<htmread::FormatWriter> writer_;
  std::unique_ptr<htmhost::Session> session_;
  htmhost::BufferSizes sizes_ = htmhost::BufferSizes::fixed(options_.buffer);
  size_t liveBefore_ = 0;
  size_t calls_ = 0;
  bool done_ = false;
  std::mutex mutex_;
};

}  // namespace

PYBIND11_MODULE(_htmreader, m) {
  m.doc() = "The native part of htmreader: the reader, the reference host and htmread's forms.";

  static py::exception<DocumentError> documentError(m, "DocumentError", PyExc_ValueError);
  static py::exception<ReaderError> readerError(m, "ReaderError", PyExc_RuntimeError);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const DocumentError& e) {
      PyErr_SetString(documentError.ptr(), e.what());
    } catch (const ReaderError& e) {
      PyErr_SetString(readerError.ptr(), e.what());
    } catch (const OsError& e) {
      PyErr_SetString(PyExc_OSError, e.what());
    }
  });

  py::class_<Source>(m, "Source")
      .def(py::init([](py::bytes data, bool isPath) {
             return Source{std::string(data), isPath};
           }),
           py::arg("data"), py::arg("is_path"));

  m.def("convert", &convert, py::arg("source"), py::arg("form"), py::arg("flags"),
        py::arg("buffer"), py::arg("charset"), py::arg("link_urls"),
        "htmread -t FORM: the bytes it writes");
  m.def("summary", &summary, py::arg("source"), py::arg("flags"), py::arg("buffer"),
        "htmread -t json --summary: the summary's JSON object");
  m.def("links", &links, py::arg("source"), py::arg("flags"), py::arg("buffer"),
        "htmread -t json --links: one JSON object a line per hotspot");
  m.def(
      "token_codes",
      []() {
        py::dict codes;
        for (int code = 0; code < 256; ++code)
          if (const char* name = htmhost::tokenName(static_cast<uint8_t>(code)))
            codes[py::str(name)] = code;
        return codes;
      },
      "Each token name with its code");

  py::class_<TokenReader>(m, "TokenReader")
      .def(py::init<const Source&, int64_t, int64_t, const std::optional<std::string>&>(),
           py::arg("source"), py::arg("flags"), py::arg("buffer"), py::arg("charset"))
      .def("next", &TokenReader::next, "The JSON Lines of the next fill; None after the last");
}
