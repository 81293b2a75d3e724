#pragma once

#include <gtest/gtest.h>

#include <tuple>

#include "platform/richtext/doc_layout.h"

namespace krv::rt::test {

// Expects a layout brought up to date piece by piece to be the one a first layout of
// the same document makes: every run, line, paragraph, table and leader, in cells too.
inline void expectSameLayout(const DocLayout& laid, const DocLayout& fresh) {
  ASSERT_EQ(laid.runs.size(), fresh.runs.size());
  for (size_t i = 0; i < fresh.runs.size(); ++i) {
    const LaidRun& a = laid.runs[i];
    const LaidRun& b = fresh.runs[i];
    EXPECT_EQ(a.item, b.item) << "run " << i;
    EXPECT_EQ(std::tie(a.from, a.length, a.x, a.width, a.baseline, a.ascent, a.descent),
              std::tie(b.from, b.length, b.x, b.width, b.baseline, b.ascent, b.descent))
        << "run " << i;
  }
  ASSERT_EQ(laid.lines.size(), fresh.lines.size());
  for (size_t i = 0; i < fresh.lines.size(); ++i) {
    const LaidLine& a = laid.lines[i];
    const LaidLine& b = fresh.lines[i];
    EXPECT_EQ(std::tie(a.top, a.height, a.baseline, a.firstRun, a.endRun),
              std::tie(b.top, b.height, b.baseline, b.firstRun, b.endRun))
        << "line " << i;
  }
  ASSERT_EQ(laid.paragraphs.size(), fresh.paragraphs.size());
  for (size_t i = 0; i < fresh.paragraphs.size(); ++i) {
    const LaidParagraph& a = laid.paragraphs[i];
    const LaidParagraph& b = fresh.paragraphs[i];
    EXPECT_EQ(std::tie(a.paraNo, a.top, a.bottom, a.contentTop, a.contentBottom, a.left, a.right),
              std::tie(b.paraNo, b.top, b.bottom, b.contentTop, b.contentBottom, b.left, b.right))
        << "paragraph " << i;
    EXPECT_EQ(std::tie(a.firstLine, a.endLine, a.table, a.firstItem, a.endItem, a.runsBefore, a.tablesBefore,
                       a.leadersBefore, a.contentWidthBefore, a.widest),
              std::tie(b.firstLine, b.endLine, b.table, b.firstItem, b.endItem, b.runsBefore, b.tablesBefore,
                       b.leadersBefore, b.contentWidthBefore, b.widest))
        << "paragraph " << i;
  }
  ASSERT_EQ(laid.tables.size(), fresh.tables.size());
  for (size_t t = 0; t < fresh.tables.size(); ++t) {
    EXPECT_EQ(laid.tables[t].item, fresh.tables[t].item);
    EXPECT_EQ(laid.tables[t].rect, fresh.tables[t].rect);
    ASSERT_EQ(laid.tables[t].cells.size(), fresh.tables[t].cells.size());
    for (size_t c = 0; c < fresh.tables[t].cells.size(); ++c) {
      EXPECT_EQ(laid.tables[t].cells[c].rect, fresh.tables[t].cells[c].rect);
      EXPECT_EQ(laid.tables[t].cells[c].contentOrigin, fresh.tables[t].cells[c].contentOrigin);
      expectSameLayout(*laid.tables[t].cells[c].content, *fresh.tables[t].cells[c].content);
    }
  }
  ASSERT_EQ(laid.leaders.size(), fresh.leaders.size());
  for (size_t i = 0; i < fresh.leaders.size(); ++i) {
    EXPECT_EQ(laid.leaders[i].box, fresh.leaders[i].box) << "leader " << i;
    EXPECT_EQ(laid.leaders[i].baseline, fresh.leaders[i].baseline) << "leader " << i;
  }
  EXPECT_EQ(laid.height, fresh.height);
  EXPECT_EQ(laid.contentWidth, fresh.contentWidth);
}

}  // namespace krv::rt::test
