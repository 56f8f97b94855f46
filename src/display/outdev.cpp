/*
 * Holds each thread's output-device table, tells whether a pen belongs to the running pass, and
 * measures text lines as the installed writer writes them.
 */
#include "display/outdev.h"

#include "display/text_layout.h"

thread_local constinit OutputDevice outdev;

bool outdev_pen_in_pass(uint8_t pen) { return static_cast<int32_t>(pen) == outdev.context.pen_pass; }

double outdev_text_width(const OutdevText& text) {
  if (outdev.context.text_width) return outdev.context.text_width(text);
  // A null font or text is measured as an empty string, left-aligned, with no fit length.
  return font_text_width(text.height, text.width_factor, text.spacing, text.font ? text.font : "",
                         text.text ? text.text : "", TEXT_LEFT, 0.0);
}
