/*
 * Turns release entries into JSON text at the end of a caller's string, and moves such text to
 * disk. Values that are strings go through one escaping routine, while numbers, booleans and null
 * are added bare. The Go layout has a direct path and a gathering path, which share one walk over
 * the members and so agree on which keys exist. Array brackets are left to the caller; each entry
 * only adds the comma before itself. The file writer expects Open, then text put in its buffer
 * with flushes between, then Close, and a failure stays recorded until Close returns it.
 */
#include "bench/gen/json_writer.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace gen {

namespace {

void AppendUtf16Escape(std::string& out, uint32_t unit) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out.push_back(kDigits[(unit >> shift) & 0xf]);
  }
}

}  // namespace

void AppendString(std::string& out, std::string_view s, bool escapeSlash,
                  bool escapeNonAscii) {
  out.push_back('"');
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      AppendUtf16Escape(out, c);
    } else if (c == '/' && escapeSlash) {
      out += "\\/";
    } else if (c >= 0x80 && escapeNonAscii) {
      // The lead byte gives the sequence length, and the mask keeps its payload bits. For the
      // bytes c3 a9, len is 2 and the mask 0x1f, so cp starts as 3 and ends as (3 << 6) | 0x29 =
      // 0xe9.
      const int len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
      uint32_t cp = c & (0x7f >> len);
      for (int k = 1; k < len && i + k < s.size(); ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
      }
      // The loop's own ++i steps over the remaining byte.
      i += len - 1;
      if (cp >= 0x10000) {
        // Code points past 0xffff need a surrogate pair: 0x1f600 less 0x10000 is 0xf600, which
        // gives d83d and de00.
        cp -= 0x10000;
        AppendUtf16Escape(out, 0xd800 + (cp >> 10));
        AppendUtf16Escape(out, 0xdc00 + (cp & 0x3ff));
      } else {
        AppendUtf16Escape(out, cp);
      }
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
}

// The bits follow the order of the key calls below, name being 1, version 2 and _filename 4, so
// moving a call changes what a mask means. Equal masks mean the same keys were written.
unsigned AppendLiveEntry(std::string& out, const Entry& e, bool first) {
  out += first ? "\n    {" : ",\n    {";
  unsigned keys = 0, bit = 1;
  bool firstKey = true;
  // Each key has its own bit, whether it is written or not.
  auto key = [&](std::string_view k, bool written = true) {
    if (written) {
      out += firstKey ? "\n      \"" : ",\n      \"";
      firstKey = false;
      out += k;
      out += "\": ";
      keys |= bit;
    }
    bit <<= 1;
    return written;
  };
  // An empty value is still written as "" unless omitEmpty is set.
  auto field = [&](std::string_view k, const std::string& v) {
    if (key(k, !(e.omitEmpty && v.empty()))) AppendString(out, v);
  };
  if (key("name", e.writeName)) AppendString(out, e.name);
  if (key("version")) AppendString(out, e.version);
  if (key("_filename", !e.filename.empty())) AppendString(out, e.filename);
  if (key("lts", e.ltsKey)) out += e.lts ? "true" : "false";
  if (key("channel")) AppendString(out, e.channel);
  if (key("date", !e.date.empty())) AppendString(out, e.date);
  field("os", e.os);
  field("arch", e.arch);
  field("libc", e.libc);
  field("ext", e.ext);
  if (key("download")) AppendString(out, e.download, e.escapeSlash);
  if (key("size", e.size >= 0)) out += std::to_string(e.size);
  if (key("notes", !e.notes.empty())) AppendString(out, e.notes);
  out += "\n    }";
  return keys;
}

namespace {

std::string Recased(std::string_view key, int keyCase) {
  std::string k(key);
  for (size_t i = 0; i < k.size(); ++i) {
    if ((i == 0 || keyCase == 2) && k[i] >= 'a' && k[i] <= 'z') k[i] -= 32;
  }
  return k;
}

// Hands each member of a Go entry, in the file's usual order, to `text`
// (a key and a string value, with whether its slashes are escaped) or to
// `raw` (a key and a value already written as JSON).
template <class Text, class Raw>
void ForEachGoMember(const Entry& e, EmptyLibc emptyLibc, Text text, Raw raw) {
  if (e.writeName) text("name", e.name, false);
  if (!e.filename.empty()) text("_filename", e.filename, false);
  text("version", e.version, false);
  text("channel", e.channel, false);
  text("os", e.os, false);
  text("arch", e.arch, false);
  // With kOmitted an empty value matches neither branch, so the key is left out.
  if (!e.libc.empty() || emptyLibc == EmptyLibc::kEmptyString) {
    text("libc", e.libc, false);
  } else if (emptyLibc == EmptyLibc::kNull) {
    raw("libc", "null");
  }
  text("ext", e.ext, false);
  text("download", e.download, e.escapeSlash);
  if (e.size >= 0) raw("size", std::to_string(e.size));
  if (!e.hash.empty()) text("hash", e.hash, false);
  if (!e.notes.empty()) text("notes", e.notes, false);
}

// The Go entry with its keys recased, turned or repeated: each key and its
// encoded value gathered first, then written in the chosen order.
void AppendUnusualGoEntry(std::string& out, const Entry& e,
                          EmptyLibc emptyLibc) {
  std::vector<std::pair<std::string, std::string>> pairs;
  ForEachGoMember(
      e, emptyLibc,
      [&](std::string_view k, std::string_view v, bool slash) {
        std::string value;
        AppendString(value, v, slash, e.escapeNonAscii);
        pairs.emplace_back(std::string(k), std::move(value));
      },
      [&](std::string_view k, std::string_view v) {
        pairs.emplace_back(std::string(k), std::string(v));
      });
  // Moves the first keys to the end: turned by 2, name, version, channel, ... starts at channel.
  // Six members are written unconditionally, so the modulo never divides by zero.
  std::rotate(
      pairs.begin(),
      pairs.begin() + static_cast<std::ptrdiff_t>(
                          static_cast<size_t>(e.rotateKeys) % pairs.size()),
      pairs.end());
  // Inserted after the turn so that the stale pair stays in front and the real one follows it. The
  // value carries its own quotes because pairs hold encoded JSON.
  if (!e.repeatKey.empty()) {
    pairs.insert(pairs.begin(), {e.repeatKey, "\"stale\""});
  }
  out.push_back('{');
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i) out.push_back(',');
    AppendString(out, Recased(pairs[i].first, e.keyCase));
    out.push_back(':');
    out += pairs[i].second;
  }
  out.push_back('}');
}

}  // namespace

void AppendGoEntry(std::string& out, const Entry& e, EmptyLibc emptyLibc,
                   bool first) {
  if (!first) out.push_back(',');
  // Reordering or repeating needs all pairs at hand first; other entries are written straight to
  // out.
  if (e.keyCase || e.rotateKeys || !e.repeatKey.empty()) {
    AppendUnusualGoEntry(out, e, emptyLibc);
    return;
  }
  out += "{";
  bool firstKey = true;
  auto key = [&](std::string_view k) {
    if (!firstKey) out.push_back(',');
    firstKey = false;
    out.push_back('"');
    out += k;
    out += "\":";
  };
  ForEachGoMember(
      e, emptyLibc,
      [&](std::string_view k, std::string_view v, bool slash) {
        key(k);
        AppendString(out, v, slash, e.escapeNonAscii);
      },
      [&](std::string_view k, std::string_view v) {
        key(k);
        out += v;
      });
  out.push_back('}');
}

bool FileWriter::Open(const std::filesystem::path& path) {
  file = std::fopen(path.c_str(), "wb");
  ok = file != nullptr;
  if (!ok) std::fprintf(stderr, "gen: cannot create %s\n", path.c_str());
  return ok;
}

// The buffer is emptied and counted even when the write fails, so bytes matches the file only
// while ok holds.
void FileWriter::Flush() {
  if (file && !buf.empty() &&
      std::fwrite(buf.data(), 1, buf.size(), file) != buf.size()) {
    ok = false;
  }
  bytes += static_cast<int64_t>(buf.size());
  buf.clear();
}

// fclose can report a write error that fwrite did not, so its result counts too. Clearing file
// keeps a second Close from closing it again.
bool FileWriter::Close() {
  Flush();
  if (file && std::fclose(file) != 0) ok = false;
  file = nullptr;
  return ok;
}

}  // namespace gen
