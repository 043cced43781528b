#pragma once

namespace keldo {

class Visit;
struct Message;

/// The partner kinds on screen, for a message of one of the three (the message window's answer
/// step, a switch over every kind, sends only those here).  "PARTNER": A or R at (38, 21);
/// accepting makes the sender the player's partner, completes the sender's entry of PARTNER.DAT and
/// announces the partnership in the news; rejecting clears the player's partner fields and frees
/// the sender's entries; either answer goes back to the sender ("ACCPART", "REJPART").  "ACCPART"
/// makes the sender the partner, "REJPART" clears the fields.  After any of the three the player's
/// own partner-request marker "PARTREQ." + number is deleted.  The cursor goes back to
/// (footer_column, 24).
void PartnerStep(Visit& visit, const Message& message, int footer_column);

}  // namespace keldo
