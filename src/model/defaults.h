#pragma once

#include "model/settings.h"

// The built-in start values of every setting, table and creation parameter,
// set once at start-up before any settings file is read.

// defaults_init_settings, defaults_init_pens_line_types, drawing_init; returns 1.
int main_init_defaults();
void defaults_init_settings();
// Pens, line types and display colours. The screen output slots are
// installed by the display library: the program and every test that draws
// call outdev_init_screen_slots() (display/outdev.h) right after
// main_init_defaults().
void defaults_init_pens_line_types();
// The 14 paper formats; runs with every drawing_init, so "Custom" resets.
void defaults_init_paper_sizes();
// The built-in line type i (0..7; any other counts as 0).
LineTypeDef defaults_line_type(int i);
// The print set-up's paper as at start: "Custom" 21 x 29.7 cm with its
// margins; the plot set-up's paper likewise.
void defaults_print_paper();
void defaults_plot_paper();
// The screen's calibration as at start: 300 pixels span 10 cm either way.
void defaults_screen_aspect();
