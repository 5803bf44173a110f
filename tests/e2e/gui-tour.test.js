"use strict";
// A first run: the tour presents itself over the Control Panel; the teacher goes through its pages with "Continue",
// Return and "Back", signs in to Tallyhoop Cloud on its last page with a code sent by e-mail (the fake relay
// program's account API), and starts using Tallyhoop. The toolbar's account button then reads "Local", switches to
// the cloud from its menu, signs out and opens the settings, whose field takes no Alt keys as typing and which Escape
// closes. Help → "Welcome to Tallyhoop" shows the tour again from its first page and Escape skips it; a later launch
// on the same home shows no tour.
const { scenario, GuiHost, FakeRelay, assert } = require("./lib/harness");

// The one code the fake service accepts.
const CODE = "246810";
const TOUR = {
  sheet: "control:tourSheet",
  view: "control:onboarding.view",
  pages: "control:onboarding.pages",
  dots: "control:onboarding.dots",
  title: "control:onboarding.title",
  back: "control:onboarding.back",
  next: "control:onboarding.continue",
  finish: "control:onboarding.finish",
  email: "control:onboarding.email",
  code: "control:onboarding.code",
  emailStep: "control:onboarding.emailStep",
  codeStep: "control:onboarding.codeStep",
  stepTitle: "control:onboarding.stepTitle",
  stepSubtitle: "control:onboarding.stepSubtitle",
};
const ACCOUNT = {
  button: "control:accountToolbarItem",
  cloud: "control:accountToolbar.cloud",
  signOut: "control:accountToolbar.signOut",
};


// A page change slides for a quarter of a second; the next step starts once only the new page is left.
async function onPage(app, number) {
  await app.until(TOUR.pages, "busy", false);
  assert.equal(await app.read(TOUR.dots, "label"), `Page ${number} of 5`);
}

scenario("a first run: the tour, signing in on its last page, the account button, and the tour again", async () => {
  const relay = await FakeRelay.start();
  try {
    const cloud = ["-cloud.origin", relay.origin, "-cloud.testCA", relay.testCA];
    const app = await GuiHost.start(cloud, "gui-tour", { firstRun: true });

    await app.until(TOUR.sheet, "opened", true);
    await onPage(app, 1);
    assert.equal(await app.read(TOUR.back, "opacity"), 0);
    await app.shot("control", "01-tour-welcome");
    await app.click(TOUR.next);
    await onPage(app, 2);
    await app.shot("control", "02-tour-pick-a-game");
    await app.key("Return");
    await onPage(app, 3);
    await app.shot("control", "03-tour-students-join");
    await app.click(TOUR.back);
    await onPage(app, 2);
    await app.key("Return");
    await onPage(app, 3);
    await app.click(TOUR.next);
    await onPage(app, 4);
    assert.equal(await app.read(TOUR.title, "text"), "You run the show");
    await app.shot("control", "04-tour-run-the-show");
    await app.key("Return");
    await onPage(app, 5);
    assert.equal(await app.read(TOUR.finish, "text"), "Start Using Tallyhoop");
    await app.shot("control", "05-tour-sign-in");

    // Signing in on the last page, by the keyboard.
    await app.type(TOUR.email, "Teacher@School.org");
    await app.key("Return");
    await app.until(TOUR.codeStep, "visible", true);
    assert.equal(await app.read(TOUR.stepSubtitle, "text"),
      "We emailed a 6-digit code to teacher@school.org. Enter it below to finish signing in.");
    await app.shot("control", "06-tour-code-sent");
    await app.type(TOUR.code, CODE);
    await app.key("Return");
    await app.until(TOUR.codeStep, "visible", false);
    assert.equal(await app.read(TOUR.stepTitle, "text"), "You're all set 🎉");
    assert.equal(await app.read(TOUR.emailStep, "visible"), false);
    assert.equal(await app.read(TOUR.sheet, "opened"), true, "signing in does not close the tour");
    await app.shot("control", "07-tour-signed-in");
    await app.click(TOUR.finish);
    await app.until(TOUR.sheet, "opened", false);

    // The account button: local, then the cloud from its menu, then signed out.
    assert.equal(await app.read(ACCOUNT.button, "text"), "Local");
    await app.shot("control", "08-account-local");
    await app.click(ACCOUNT.button);
    await app.until(ACCOUNT.cloud, "visible", true);
    await app.shot("control", "09-account-menu");
    await app.click(ACCOUNT.cloud);
    await app.until(ACCOUNT.button, "text", "Cloud");
    await app.shot("control", "10-account-cloud");
    await app.click(ACCOUNT.button);
    await app.until(ACCOUNT.signOut, "visible", true);
    await app.click(ACCOUNT.signOut);
    await app.until(ACCOUNT.button, "text", "Sign In");
    await app.shot("control", "11-account-signed-out");
    await app.click(ACCOUNT.button);
    await app.until("settings:settings.emailBlock", "visible", true);
    await app.shot("settings", "12-settings-from-the-toolbar");
    // In Settings, keys with Alt type nothing into the field (no menu bar there takes them), and Escape closes it.
    await app.type("settings:settings.email", "rivera");
    await app.key("Alt+G", "settings");
    await app.key("Alt+H", "settings");
    assert.equal(await app.read("settings:settings.email", "text"), "rivera");
    await app.key("Escape", "settings");
    await app.waitFor("the Settings window closed", (s) => !s.windows.some((w) => w.title === "Settings"));

    // Help → "Welcome to Tallyhoop": from the first page again; Escape skips it.
    await app.click("control:helpMenu");
    await app.until("control:welcomeItem", "visible", true);
    await app.click("control:welcomeItem");
    await app.until(TOUR.sheet, "opened", true);
    await onPage(app, 1);
    await app.shot("control", "13-tour-again");
    await app.key("Escape");
    await app.until(TOUR.sheet, "opened", false);
    await app.quit({ keepHome: true });

    // A later launch on the same home: the tour was finished, so it stays away.
    const again = await GuiHost.start(cloud, "gui-tour-again", { firstRun: true, home: app.dir });
    await again.until(ACCOUNT.button, "visible", true);
    assert.equal(await again.read(TOUR.sheet, "opened"), false);
    await again.until(TOUR.view, "exists", false);
    await again.shot("control", "14-second-launch");
    await again.quit();
  } finally {
    relay.stop();
  }
});
