"use strict";
// Return where the application put the keys runs the screen's default action, or nothing: it never presses a control
// the teacher did not choose. A fresh wizard takes two Returns and chooses nothing; a chosen deck survives a Return
// after the sidebar's rows are clicked; "Rate Tallyhoop" takes a Return and chooses no star; and the last deck of the
// library, deleted by keys alone, leaves the keys on "Create New Deck".
const { scenario, GuiHost, assert } = require("./lib/harness");
const { SETUP, pickFirstBuiltInDeck, pressUntilFocused, keysOn } = require("./lib/teacher");

const RATING = {
  title: "rating:rating.title",
  star: (value) => `rating:rating.star.${value}`,
  verdict: "rating:rating.verdict",
  send: "rating:rating.send",
};

async function windowShown(app, title, shown) {
  return app.waitFor(`"${title}" ${shown ? "shown" : "gone"}`,
    (s) => (s.windows.some((w) => w.title === title && w.visible) === shown) && s);
}

scenario("Return where the app put the keys: the default action or nothing", async () => {
  const app = await GuiHost.start([], "gui-return-keys");

  // A fresh wizard: nothing is selected, so its confirm button is disabled and Return does nothing, twice.
  await app.until(SETUP.gameTypeCard("Regular Quiz"), "visible", true);
  await app.key("Return");
  await app.key("Return");
  assert.equal(await app.read(SETUP.gameTypeConfirmed, "visible"), false, "two Returns confirmed no game type");
  assert.equal(await app.read(SETUP.confirmGameType, "enabled"), false, "two Returns selected no game type");
  await app.shot("control", "01-fresh-wizard-after-two-returns");

  // A deck chosen; the Teams row clicked, then the Question Deck row: Return keeps the deck (the setup is not
  // complete, so "Start Game →" is disabled and Return does nothing).
  await pickFirstBuiltInDeck(app);
  await app.click(SETUP.teamsStep);
  await app.until(SETUP.teamMode("Individual"), "visible", true);
  await app.click(SETUP.deckStep);
  await app.until(SETUP.deckSummary, "visible", true);
  assert.equal(await app.read(SETUP.startGame, "enabled"), false);
  await app.key("Return");
  await app.until(SETUP.deckSummary, "visible", true);
  assert.equal((await app.state()).state, "setup", "Return started nothing");
  await app.shot("control", "02-deck-kept-after-return");

  // "Rate Tallyhoop": no star is chosen, "Send Rating" is disabled, and Return chooses none.
  await app.click("control:helpMenu");
  await app.until("control:rateItem", "visible", true);
  await app.click("control:rateItem");
  await windowShown(app, "Rate Tallyhoop", true);
  await app.click(RATING.title);
  await app.until(RATING.star(1), "activeFocus", true);
  await app.key("Return", "rating");
  await app.key("Enter", "rating");
  assert.equal(await app.read(RATING.verdict, "text"), "", "Return chose no star");
  assert.equal(await app.read(RATING.send, "enabled"), false);
  await app.shot("rating", "03-rating-after-return");
  await app.key("Escape", "rating");
  await windowShown(app, "Rate Tallyhoop", false);

  // The library's last deck deleted by keys alone: its menu by the Menu key, "Delete Deck…", Tab to the alert's
  // Delete and Space. The keys go to "Create New Deck", with its ring.
  const face = `${SETUP.deckCard(0)}/deckCardFace`;
  await pressUntilFocused(app, "Tab", face);
  await app.key("Menu");
  await app.until(`${SETUP.deckCard(0)}/deckCardMenu`, "visible", true);
  await pressUntilFocused(app, "Down", "control:deckCard.delete");
  await app.key("Return");
  await app.until("control:library.deleteConfirm", "visible", true);
  await pressUntilFocused(app, "Tab", "control:library.deleteConfirm");
  await app.key("Space");
  await app.waitFor("the library empty", (s) => s.library.decks.length === 0);
  await keysOn(app, "control:library.createNewDeck", "the last deck deleted");
  await app.shot("control", "04-last-deck-deleted-by-keys");
  await app.quit();
});
