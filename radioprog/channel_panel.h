// The channel edit dialog and blanking a channel.
#pragma once

// Edits channel number in its dialog; the line changes only on Enter.
void edit_channel(int number);
// Blanks channel number after "Blank Channel?"; a blank one stays as it is.
void blank_channel(int number);
// Runs the edit dialog of channel number on the caller's fields (texts of
// 9 bytes, edited in place; the frequency selects are recomputed from the
// texts). 1 when the user confirmed a valid channel, 0 when cancelled.
int channel_panel(int number, char *rev_frq, int *rev_frq_select, char *send_frq, int *send_frq_select, int *dec_select,
                  int *enc_select);

// The checks of the dialog's frequency fields, with their error panels; on
// success the normalised text ("%3.3d.%4.4d") goes into formatted (at least
// 9 bytes). validate_rev_frq checks the receive text alone (send_frq is not
// looked at); validate_send_frq checks the pair and writes the send text.
int validate_rev_frq(const char *rev_frq, const char *send_frq, char *formatted);
int validate_send_frq(const char *rev_frq, const char *send_frq, char *formatted);
