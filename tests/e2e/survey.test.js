"use strict";
// Survey / Poll: students vote without scores, every vote reaches the engine once, and the done page thanks those who
// voted.
const path = require("node:path");
const { scenario, Host, Classroom, shot, contrastProblems, DATA, assert } = require("./lib/harness");

scenario("a Survey / Poll collects one vote per student and shows no scores", async () => {
  const host = await Host.start(["--type", "Survey / Poll", "--deck", path.join(DATA, "poll.csv"), "--seconds", "off"],
    "survey");
  const classroom = await Classroom.open();
  const votes = [["Maya", "B"], ["Leo", "A"], ["Ava", "B"], ["Noah", "D"], ["Zoe", "B"]];
  const students = [];
  for (const [name] of votes) students.push(await (await classroom.student(name)).join(host));
  await host.cmd("admit all");
  await Promise.all(students.map((s) => s.waitForPage("game")));

  await host.cmd("start");
  await Promise.all(students.map((s) => s.page.waitForSelector(".tile:not([disabled])")));
  assert.equal(await students[0].text("#qKind"), "Poll");
  assert.ok(await students[0].page.isHidden("#scoreBox"), "a poll shows no score");
  await shot(students[0].page, "50-poll");
  // One student taps twice: only the first vote counts.
  await students[0].page.click('.tile[data-letter="B"]');
  await students[0].page.click('.tile[data-letter="C"]', { force: true });
  for (let i = 1; i < students.length; i++) await students[i].page.click(`.tile[data-letter="${votes[i][1]}"]`);
  await Promise.all(students.map((s) => s.waitForText("#banner", /Vote counted|Thanks for voting/)));
  await shot(students[0].page, "51-poll-voted");

  // The last vote closes the poll by itself.
  const state = await host.waitForState("revealing");
  const counted = Object.fromEntries(state.answers.map((a) => [a.studentId, a.value]));
  assert.deepEqual(counted, Object.fromEntries(students.map((s, i) => [s.id, votes[i][1]])));
  assert.deepEqual(state.scores, {}, "nobody scores in a poll");

  await host.cmd("next");
  await Promise.all(students.map((s) => s.waitForText("#qText", /spring trip/)));
  await students[1].page.click('.tile[data-letter="C"]');
  await host.waitFor("the second vote", (s) => s.answers.length === 1);
  await host.cmd("end");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  for (const s of students) {
    assert.equal(await s.waitForText("#title", /voting/), "Thanks for voting!");
    assert.ok(await s.page.isHidden("#standing"), "no score on the done page either");
  }
  await shot(students[1].page, "52-done-poll");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

// The game tells the phones nothing when a poll's results go up, yet a countdown left running there would tell the
// class the poll is still open.
scenario("a timed poll's countdown leaves every phone when the results go up", async () => {
  const host = await Host.start(["--type", "Survey / Poll", "--deck", path.join(DATA, "poll.csv"), "--seconds", "90"],
    "poll-results");
  const classroom = await Classroom.open();
  const [maya, leo] = await classroom.seated(host, ["Maya", "Leo"]);
  await host.cmd("start");
  for (const s of [maya, leo]) {
    await s.page.waitForSelector(".tile:not([disabled])");
    assert.match(await s.waitForText("#qTimer:not([hidden])", /^\d+$/), /^\d+$/, `${s.name} sees the countdown`);
  }
  await maya.page.click('.tile[data-letter="B"]');
  await maya.waitForText("#banner", /Vote counted/);
  // A page checks the game state once when a question comes within 5 s of its socket opening; the results go up
  // after that check, as they do in class, or the check itself would find them.
  await Promise.all([maya, leo].map((s) => s.waitForText("#qTimer", /^([0-7]?\d|8[0-4])$/)));

  await host.cmd("reveal");
  await Promise.all([maya, leo].map((s) => s.page.waitForSelector("#qTimer", { state: "hidden" })));
  for (const s of [maya, leo]) assert.ok(await s.page.isHidden("#qBar"), `${s.name}'s time bar is gone too`);
  assert.equal(await maya.waitForText("#banner", /Thanks/), "Thanks for voting! See the results on the big screen.");
  assert.equal(await leo.waitForText("#banner", /closed/), "Voting is closed.");
  await shot(leo.page, "53-poll-results");

  // The poll ends: only the student who voted is thanked for it.
  await host.cmd("end");
  await Promise.all([maya, leo].map((s) => s.waitForPage("done")));
  assert.equal(await maya.waitForText("#title", /voting/), "Thanks for voting!");
  assert.equal(await leo.waitForText("#title", /poll/), "The poll is over.");
  assert.equal(await leo.text("#line"), "See the results on the big screen.");
  assert.deepEqual(await contrastProblems(leo.page), [], "the done page of a student who did not vote");
  await shot(leo.page, "54-done-poll-not-voted");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

// Nothing tells the phones either when the teacher puts a poll's results up, so a phone still offers its choices
// there. A vote tapped then reaches the game too late: the phone must say the vote was refused, and thank nobody
// for it, while a phone whose vote the game took is thanked.
scenario("a vote sent after the results went up reads as refused, and only the voter is thanked", async () => {
  const host = await Host.start(["--type", "Survey / Poll", "--deck", path.join(DATA, "poll.csv"), "--seconds", "off"],
    "poll-late-vote");
  const classroom = await Classroom.open();
  const [maya, leo] = await classroom.seated(host, ["Maya", "Leo"]);
  // A page that opens its socket just before a question checks the game state once as the question comes. In class
  // the results go up long after that; here they may come first, so Leo's check is held until Leo has tapped.
  const held = [];
  await leo.page.route("**/api/gamestate", (route) => held.push(route));
  await host.cmd("start");
  for (const s of [maya, leo]) await s.page.waitForSelector(".tile:not([disabled])");
  await maya.page.click('.tile[data-letter="B"]');
  assert.equal(await maya.waitForText("#banner", /Vote counted/), "Vote counted! Thanks.");

  await host.cmd("reveal");
  await host.waitForState("revealing");
  await leo.page.click('.tile[data-letter="A"]');
  assert.equal(await leo.waitForText("#banner", /closed|count|thank|sent/i), "Voting is closed.");
  await leo.page.unroute("**/api/gamestate");
  // A check held past the page's own time limit was given up by the page: nothing is left to let through.
  for (const route of held) await route.continue().catch(() => {});
  await shot(leo.page, "55-poll-vote-refused");
  assert.deepEqual((await host.waitForState("revealing")).answers.map((a) => [a.studentId, a.value]),
    [[maya.id, "B"]], "the game counted Maya's vote alone");

  await host.cmd("end");
  await Promise.all([maya, leo].map((s) => s.waitForPage("done")));
  assert.equal(await maya.waitForText("#title", /voting/), "Thanks for voting!");
  assert.equal(await leo.waitForText("#title", /poll/), "The poll is over.");
  assert.equal(await leo.text("#line"), "See the results on the big screen.");
  await shot(leo.page, "56-done-poll-vote-refused");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
