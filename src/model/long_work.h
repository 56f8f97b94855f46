#pragma once

// Work the user waits for on the interface's thread, such as writing a
// large file. Once it has taken more than a moment, the wait box shows how
// far it is, with a Cancel button; work that ends sooner shows nothing.
// The loops that do the work report through long_work_step, which also
// tells them to stop once Cancel was pressed; a loop outside any long work
// reports to nobody and never stops.
//
// Long works nest: an inner one joins the outermost, which alone owns the
// box, so a writer and the command around it share one box and one Cancel.

#include <cstddef>
#include <string>

struct ElemHeader;

// How long work runs before the box opens, and how often the box is then
// brought up to date (milliseconds). Tests set both to 0.
struct LongWorkTiming {
  int moment_ms = 250;
  int tick_ms = 100;
};
extern LongWorkTiming long_work_timing;

class LongWork {
 public:
  // title (already translated) is the box's title.
  explicit LongWork(std::string title);
  // Work whose box shows at once, without waiting for the moment (work
  // that is known to take long, and whose picture the user watches).
  enum Show { AT_ONCE };
  LongWork(std::string title, Show);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // Closes the box now (before a message box, say); the work stays
  // cancelled when it was.
  void close();
  // Cancel was pressed in the box of this work (or of the one it joined).
  bool cancelled() const;

 private:
  bool outermost_ = false;
};

// One step of a loop of the running long work: done of total items are
// done. Looks at the clock now and then, opens the box once the moment has
// passed and shows the fraction. False once Cancel was pressed (and ever
// after, until the work ends); true when no long work runs.
bool long_work_step(std::size_t done, std::size_t total);
// The same for a loop in list order at element e: the share of the list
// before e is done.
bool long_work_element(const ElemHeader* e);
// The same for work that reports seldom (pieces run on every core, say):
// looks at the clock at every call.
bool long_work_look(std::size_t done, std::size_t total);
// The same for work within one item that takes long on its own (a face of
// a hundred thousand corners): share (0..1) of the item last reported by
// the calls above is done. Looks at the clock at every call.
bool long_work_within(double share);
// The part of the bar (from..to, within 0..1) that the loops reporting from
// now on fill, for work of several stages, so that the bar never goes
// back; until the next call or the end of the work. Nothing outside one.
void long_work_share(double from, double to);
// The last look before a step that cannot be taken back (a file renamed
// over the old one): looks at the box now, whatever the clock, so that a
// Cancel pressed since the last step of a loop is still seen. False once
// Cancel was pressed; true when no long work runs or no box was shown.
bool long_work_look_now();
// Whether a long work runs that loops on this thread report to.
bool long_work_running();
// Cancel was pressed in the running long work.
bool long_work_cancelled();

// Work that opens boxes of its own (the periodic backup) never starts while
// a long work runs or a box waits for the user's answer: it would put its
// box over theirs and take their Cancel away.
//
// A box that waits for an answer, for as long as the object lives.
class LongWorkBoxWait {
 public:
  LongWorkBoxWait();
  ~LongWorkBoxWait();
  LongWorkBoxWait(const LongWorkBoxWait&) = delete;
  LongWorkBoxWait& operator=(const LongWorkBoxWait&) = delete;
};
// Whether a long work runs or a box waits for an answer.
bool long_work_busy();
// Calls resume once, as soon as no long work runs and no box waits; at
// once when none does. Only the latest resume waits.
void long_work_after(void (*resume)());
