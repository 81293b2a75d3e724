#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <memory>
#include <vector>

namespace krv {

// A text kept deflated, a block at a time as it is written, for a reader that reads it
// again later: XML takes a tenth or less of its size so.
class CompressedText {
 public:
  void Append(QByteArrayView block);
  void Clear();
  bool IsEmpty() const { return blocks_.empty(); }
  QByteArray Whole() const;
  // A device that appends every write it is given as a block: a writer's output goes in
  // without being held whole first. It must not outlive the text.
  std::unique_ptr<QIODevice> OpenForAppend();

 private:
  std::vector<QByteArray> blocks_;  // each as qCompress gives it
  qsizetype size_ = 0;              // of the text inflated
};

}  // namespace krv
