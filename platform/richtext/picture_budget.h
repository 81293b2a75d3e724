#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class QImageReader;

namespace krv::rt {

// The decoded pixels that the pictures of one document may hold together, so that a
// file of a few megabytes of small PNG files cannot fill the machine's memory. A
// picture beyond it stays undecoded: its data is kept as read and written back, and it
// is drawn as a placeholder. A decoded picture holds its share (a `Charge`) and gives
// it back when it goes.
class PictureBudget {
 public:
  static constexpr qint64 kDocumentBytes = qint64(256) * 1024 * 1024;

  // A share of the budget, given back when it is destroyed (also after the budget).
  class Charge {
   public:
    Charge() = default;
    Charge(Charge&& other) noexcept;
    Charge& operator=(Charge&& other) noexcept;
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;
    ~Charge();

   private:
    friend class PictureBudget;
    void giveBack();
    std::shared_ptr<qint64> left_;
    qint64 bytes_ = 0;
  };

  explicit PictureBudget(qint64 bytes = kDocumentBytes);

  // The bytes a decoded picture of that size holds (four a pixel).
  static qint64 BytesOf(QSize size);
  qint64 Left() const { return *left_; }
  qint64 Total() const { return total_; }
  // Takes the share of a picture of that size into `charge`; false (and nothing taken)
  // when it does not fit in what is left.
  bool Take(QSize size, Charge& charge);

 private:
  std::shared_ptr<qint64> left_;
  qint64 total_;
};

// A picture read within a budget: decoded with its share taken, beyond the budget (not
// decoded), or not readable (`error` says why in both cases). `size` is the picture's
// size whenever its header tells it.
struct BudgetedPicture {
  QImage image;
  PictureBudget::Charge charge;
  QSize size;
  bool beyondBudget = false;
  QString error;
};

// The bitmap formats pictures are stored in: PNG, GIF, JPEG and BMP, by Qt's names.
const QList<QByteArray>& StoredPictureFormats();

// Makes `reader` read the picture as the one of `formats` its first bytes show, and as no
// other; the reason when they show none. Call it before anything else reads the picture.
QString FixStoredFormat(QImageReader& reader, const QList<QByteArray>& formats = StoredPictureFormats());

// Decodes the picture that `reader` reads when its pixels fit in `budget` (none: no total)
// and its first bytes show one of `formats`: the reader never guesses another (a vector
// picture of any size would be drawn whole to be decoded).
BudgetedPicture ReadWithinBudget(QImageReader& reader, PictureBudget* budget,
                                 const QList<QByteArray>& formats = StoredPictureFormats());

}  // namespace krv::rt
