/*
 * Parses SQLite write-ahead log bytes held in memory and touches no file or database itself.
 * inspectWal checks the log header, then follows a running checksum from frame to frame to find
 * the last commit SQLite will accept. If frames of the same log lie beyond a bad one, it picks the
 * newest image of each dropped page and passes it through leafRows and decodeRecord to get rows.
 * withCommittedLog uses the same inspection for the opposite half: it lays the accepted frames
 * over the database image. The raw integer readers do no bounds checks, so callers must establish
 * sizes first.
 */
#include "platform/store/WalSalvage.h"

#include <map>

namespace kb {
namespace {

constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;

std::uint32_t be32(const std::string& s, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

std::uint32_t le32(const std::string& s, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return (b(3) << 24) | (b(2) << 16) | (b(1) << 8) | b(0);
}

// The log's running checksum over `size` bytes (a multiple of 8) from `at`.
void checksum(const std::string& s, std::size_t at, std::size_t size, bool bigEndian, std::uint32_t& s0,
              std::uint32_t& s1) {
  // s0 and s1 are carried in and out, so a call continues the sum of the one before; calls must
  // follow log order.
  for (std::size_t i = at; i + 8 <= at + size; i += 8) {
    s0 += (bigEndian ? be32(s, i) : le32(s, i)) + s1;
    s1 += (bigEndian ? be32(s, i + 4) : le32(s, i + 4)) + s0;
  }
}

// A cursor over one page that never reads past its end.
struct Reader {
  const std::string& page;
  std::size_t at;
  bool ok = true;

  // Each of the first eight bytes gives 7 bits, with its high bit meaning another follows; a ninth
  // gives all 8. Bytes 0x81 0x00 give (1 << 7) | 0 = 128. Once ok is false it stays false, so a
  // caller may check it after several reads.
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
      if (at >= page.size()) {
        ok = false;
        return 0;
      }
      const auto byte = static_cast<unsigned char>(page[at++]);
      if (i == 8) return (v << 8) | byte;
      v = (v << 7) | (byte & 0x7f);
      if (!(byte & 0x80)) return v;
    }
    return v;
  }
};

std::int64_t bigEndianInt(const std::string& s, std::size_t at, std::size_t bytes) {
  // Starting from all ones when the top bit is set extends the sign: the single byte 0xff gives
  // -1, while 0x00 0xff gives 255.
  std::uint64_t v = static_cast<unsigned char>(s[at]) & 0x80 ? ~0ull : 0ull;
  for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return static_cast<std::int64_t>(v);
}

// The record of one table cell, or false when it is not a well-formed record.
bool decodeRecord(const std::string& page, std::size_t start, std::size_t size, WalRow& row) {
  // Subtracting after the first test avoids a sum that could wrap round for a huge size.
  if (start > page.size() || size > page.size() - start) return false;
  const std::string rec = page.substr(start, size);
  Reader header{rec, 0};
  const std::uint64_t headerSize = header.varint();
  // The header size counts its own varint, so it cannot be less than what has been read already.
  if (!header.ok || headerSize < header.at || headerSize > rec.size()) return false;
  std::size_t body = static_cast<std::size_t>(headerSize);
  while (header.at < headerSize) {
    const std::uint64_t type = header.varint();
    if (!header.ok || header.at > headerSize) return false;
    static constexpr std::size_t kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
    std::size_t bytes = 0;
    if (type >= 1 && type <= 6) bytes = kIntBytes[type];
    else if (type == 7) bytes = 8;
    else if (type == 10 || type == 11) return false;
    else if (type >= 12) bytes = static_cast<std::size_t>((type - 12) / 2);
    // body never passes the end of rec, so the subtraction cannot wrap. Types 16 and 17 are a blob
    // and a text of 2 bytes each; both become strings.
    if (bytes > rec.size() - body) return false;
    if (type == 0) row.emplace_back(std::monostate{});
    else if (type <= 6) row.emplace_back(bigEndianInt(rec, body, bytes));
    else if (type == 7) {
      const std::uint64_t bits = static_cast<std::uint64_t>(bigEndianInt(rec, body, 8));
      double d;
      static_assert(sizeof d == sizeof bits);
      __builtin_memcpy(&d, &bits, sizeof d);
      row.emplace_back(d);
    } else if (type == 8 || type == 9) row.emplace_back(static_cast<std::int64_t>(type - 8));
    else row.emplace_back(rec.substr(body, bytes));
    body += bytes;
  }
  // Leftover bytes mean the sizes did not describe this record. The row may be partly filled on
  // failure, and leafRows then discards it.
  return body == rec.size();
}

// The rows of a table leaf page whose cells fit on the page (larger values are not salvaged).
void leafRows(const std::string& page, std::size_t headerAt, std::vector<WalRow>& out) {
  if (headerAt + 8 > page.size() || static_cast<unsigned char>(page[headerAt]) != 0x0d) return;
  const std::size_t cells = (static_cast<unsigned char>(page[headerAt + 3]) << 8) | static_cast<unsigned char>(page[headerAt + 4]);
  const std::size_t usable = page.size();
  for (std::size_t c = 0; c < cells; ++c) {
    const std::size_t slot = headerAt + 8 + 2 * c;
    if (slot + 2 > page.size()) return;
    // Cell offsets count from the start of the page, even on page 1 where headerAt is 100.
    const std::size_t at = (static_cast<unsigned char>(page[slot]) << 8) | static_cast<unsigned char>(page[slot + 1]);
    Reader cell{page, at};
    const std::uint64_t payload = cell.varint();
    cell.varint();  // the row id
    // A table leaf holds a payload whole up to the page size less 35, 4061 bytes for a 4096-byte
    // page; a larger one continues on overflow pages. Only that cell is skipped.
    if (!cell.ok || usable < 35 || payload > usable - 35) continue;
    WalRow row;
    if (decodeRecord(page, cell.at, static_cast<std::size_t>(payload), row)) out.push_back(std::move(row));
  }
}

}  // namespace

WalReport inspectWal(const std::string& wal) {
  WalReport report;
  if (wal.size() < kWalHeader) return report;
  const std::uint32_t magic = be32(wal, 0);
  if (magic != 0x377f0682 && magic != 0x377f0683) return report;
  const bool bigEndian = magic & 1;
  const std::size_t pageSize = be32(wal, 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return report;
  const std::size_t frameSize = kFrameHeader + pageSize;
  // The division drops an incomplete frame at the end.
  report.frames = (wal.size() - kWalHeader) / frameSize;
  if (report.frames == 0) return report;

  std::uint32_t s0 = 0, s1 = 0;
  checksum(wal, 0, 24, bigEndian, s0, s1);
  const bool headerGood = s0 == be32(wal, 24) && s1 == be32(wal, 28);
  // A damaged header hides the whole log from SQLite; its frames still carry their salts.
  const std::size_t saltsAt = headerGood ? 16 : kWalHeader + 8;
  const std::uint32_t salt1 = be32(wal, saltsAt), salt2 = be32(wal, saltsAt + 4);
  auto frameAt = [&](std::size_t i) { return kWalHeader + i * frameSize; };
  // SQLite restarts a log by overwriting it from the front under new salts, so frames left from an
  // earlier round are told apart here.
  auto current = [&](std::size_t i) { return be32(wal, frameAt(i) + 8) == salt1 && be32(wal, frameAt(i) + 12) == salt2; };

  std::size_t firstBad = report.frames;
  if (headerGood) {
    for (std::size_t i = 0; i < report.frames; ++i) {
      const std::size_t f = frameAt(i);
      checksum(wal, f, 8, bigEndian, s0, s1);
      checksum(wal, f + kFrameHeader, pageSize, bigEndian, s0, s1);
      if (!current(i) || s0 != be32(wal, f + 16) || s1 != be32(wal, f + 20)) {
        firstBad = i;
        break;
      }
      // Progress counts at commits only: with a commit in frame 1 and frame 3 bad, validFrames is
      // 2, and the intact frame 2 is dropped too.
      if (be32(wal, f + 4) != 0) report.validFrames = i + 1;  // a commit
    }
  } else {
    firstBad = 0;
  }
  // Frames of this log after the bad one mean damage; a bad last frame alone is a write cut short.
  for (std::size_t i = firstBad + 1; i < report.frames && !report.damaged; ++i) report.damaged = current(i);
  // With a bad header the salts came from frame 0, which the loop above skips, so one complete
  // frame is enough to count as damage.
  if (!headerGood && report.frames > 0 && current(0)) report.damaged = true;
  if (!report.damaged) return report;

  // The newest image of each page among the frames SQLite drops, the bad frame excepted.
  std::map<std::uint32_t, std::size_t> newest;
  for (std::size_t i = report.validFrames; i < report.frames; ++i) {
    // With a bad header, firstBad is just a starting mark and says nothing against frame 0, so
    // that frame is kept.
    if (i == firstBad && headerGood) continue;
    if (!current(i)) continue;
    newest[be32(wal, frameAt(i))] = i;
  }
  // If page 5 is in frames 3 and 7 and page 2 in frame 6, page 2 is read first, then page 5 from
  // frame 7.
  std::map<std::size_t, std::uint32_t> byFrame;  // oldest first, so newer rows come later
  for (const auto& [page, frame] : newest) byFrame[frame] = page;
  for (const auto& [frame, page] : byFrame) {
    const std::string image = wal.substr(frameAt(frame) + kFrameHeader, pageSize);
    leafRows(image, page == 1 ? 100 : 0, report.rows);
  }
  return report;
}

std::string withCommittedLog(const std::string& file, const std::string& wal) {
  std::string image = file;
  const WalReport report = inspectWal(wal);
  if (report.validFrames > 0) {
    const std::size_t pageSize = be32(wal, 8);
    const std::size_t frameSize = kFrameHeader + pageSize;
    std::size_t pages = 0;
    for (std::size_t i = 0; i < report.validFrames; ++i) {
      const std::size_t at = kWalHeader + i * frameSize;
      const std::size_t page = be32(wal, at);
      // Pages are numbered from 1; a zero would make the offset below wrap.
      if (page == 0) continue;
      if (image.size() < page * pageSize) image.resize(page * pageSize, '\0');
      image.replace((page - 1) * pageSize, pageSize, wal, at + kFrameHeader, pageSize);
      if (const std::size_t commit = be32(wal, at + 4)) pages = commit;
    }
    // The last accepted frame is a commit, and its page count sets the final size, which may be
    // smaller than the file was.
    image.resize(pages * pageSize, '\0');
  }
  // Bytes 18 and 19 say "read and write through a log"; a copy in memory has none.
  if (image.size() >= 100) image[18] = image[19] = 1;
  return image;
}

}  // namespace kb
