"use strict";
// Two more roads into the deck library, the teacher acting only through the Control Panel: questions pasted with a
// real Ctrl+V into the paste sheet, reviewed and saved; and questions drafted from a topic by a language model on
// this computer (a small chat endpoint on loopback, answering one scripted reply), reviewed closely, picked and
// played to the results by three phones that show the drafted questions.
const fs = require("node:fs");
const http = require("node:http");
const { scenario, GuiHost, shot, assert } = require("./lib/harness");
const { SETUP, openGameDisplay, openContentStep } = require("./lib/teacher");
const { answerAll, hostForClass, playToResults } = require("./lib/quiz-steps");

const PASTED = [
  "Question\tA\tB\tC\tD\tAnswer",
  "What is 2 + 2?\t3\t4\t5\t6\tB",
  "What is the capital of France?\tLondon\tParis\tBerlin\tMadrid\tparis",
  "Which planet is the largest?\tMars\tVenus\tJupiter\tEarth\tE",
].join("\n");

const TOPIC = "the water cycle";
const DRAFTED = [
  { question: "What is water vapour turning into liquid called?",
    choices: ["Evaporation", "Condensation", "Melting", "Freezing"], correctIndex: 1 },
  { question: "What gives the water cycle its energy?",
    choices: ["The Moon", "Wind", "The Sun", "Volcanoes"], correctIndex: 2 },
  { question: "What is rain, snow or hail called?",
    choices: ["Precipitation", "Collection", "Runoff", "Transpiration"], correctIndex: 0 },
];

// An OpenAI-compatible chat endpoint on loopback: one model listed, and every drafting request recorded and
// answered with the three questions above.
function startChatEndpoint() {
  const requests = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => { body += chunk; });
    req.on("end", () => {
      res.setHeader("Content-Type", "application/json");
      if (req.method === "GET" && req.url === "/v1/models") {
        res.end(JSON.stringify({ object: "list", data: [{ id: "tiny-drafter", object: "model" }] }));
      } else if (req.method === "POST" && req.url === "/v1/chat/completions") {
        requests.push(JSON.parse(body));
        const content = JSON.stringify({ questions: DRAFTED });
        res.end(JSON.stringify({ choices: [{ index: 0, message: { role: "assistant", content } }] }));
      } else {
        res.statusCode = 404;
        res.end("{}");
      }
    });
  });
  // Unreferenced, so a scenario that fails before closing it does not keep the test process waiting.
  server.unref();
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, requests })));
}

scenario("pasted and drafted questions reach the library, and the drafted deck is played", async () => {
  const chat = await startChatEndpoint();
  const endpoint = `http://127.0.0.1:${chat.server.address().port}/v1`;
  const app = await GuiHost.start(["-ai.endpoint", endpoint], "gui-drafting");
  await openGameDisplay(app);
  await openContentStep(app, "Regular Quiz");
  await app.until("control:library.emptyTitle", "text", "No Decks Yet");

  // Paste: New Deck → "Paste Questions…", a real Ctrl+V, the name left blank.
  await app.click("control:library.newDeckMenu");
  await app.until("control:library.newDeck.paste", "visible", true);
  await app.shot("control", "01-new-deck-menu");
  await app.click("control:library.newDeck.paste");
  await app.until("control:paste.textEditor", "visible", true);
  await app.cmd(`clipboard ${JSON.stringify(PASTED)}`);
  await app.click("control:paste.textEditor");
  await app.key("Ctrl+V");
  await app.until("control:paste.continue", "enabled", true);
  assert.equal(await app.read("control:paste.textEditor", "text"), PASTED, "tabs reach the editor unchanged");
  await app.click("control:paste.deckName");
  await app.key("Ctrl+A");
  await app.key("Backspace");
  await app.until("control:paste.deckName", "text", "");
  await app.shot("control", "02-paste-sheet");
  await app.click("control:paste.continue");
  await app.until("control:review.accept", "visible", true);
  assert.equal(await app.read("control:review.summary", "text"), "2 questions read as tab-separated rows");
  assert.equal(await app.read("control:review.deckName", "text"), "Pasted Questions");
  assert.equal(await app.read("control:review.note", "text"),
    "1 row skipped — the correct answer wasn't A, B, C, D, or one of the choices.");
  await app.shot("control", "03-paste-review");
  assert.match(fs.readFileSync(app.logPath, "utf8"),
    /paste import parsed — questions=2 format=tab-separated rows notes=1/);
  await app.click("control:review.accept");
  await app.until("control:editor.done", "visible", true);
  await app.click("control:editor.done");
  await app.until("control:editor.done", "exists", false);
  await app.waitFor("the pasted deck", (s) => s.library.decks.includes("Pasted Questions"));
  await app.until(SETUP.deckCard(0), "visible", true);
  await app.shot("control", "04-pasted-card");

  // Drafting: New Deck → "Draft from a Topic…", a topic, three questions.
  await app.click("control:library.newDeckMenu");
  await app.until("control:library.newDeck.generate", "visible", true);
  await app.shot("control", "05-new-deck-menu-drafting");
  await app.click("control:library.newDeck.generate");
  await app.until("control:generate.topic", "visible", true);
  await app.type("control:generate.topic", TOPIC);
  for (let i = 0; i < 7; i++) await app.click("control:generate.count/stepDown");
  await app.until("control:generate.count/stepperLabel", "text", "Questions: 3");
  await app.shot("control", "06-draft-sheet");
  await app.click("control:generate.draft");
  await app.until("control:review.accept", "visible", true);
  assert.equal(chat.requests.length, 1, "one drafting request");
  const prompt = chat.requests[0].messages[1].content;
  assert.ok(prompt.startsWith(`Write 3 multiple-choice questions about: ${TOPIC}.`), prompt);
  await app.until("control:review.closeReviewBanner", "visible", true);
  await app.shot("control", "07-draft-review");
  await app.click("control:review.accept");
  await app.until("control:editor.done", "visible", true);
  await app.click("control:editor.done");
  await app.until("control:editor.done", "exists", false);
  const names = await app.waitFor("the drafted deck",
    (s) => s.library.decks.includes(TOPIC) && s.library.decks);
  const row = names.indexOf(TOPIC);
  await app.click(SETUP.deckCard(row));
  await app.until(SETUP.deckSummary, "visible", true);
  await app.shot("control", "08-drafted-deck-picked");

  // Hosted and played by three phones, which show the drafted questions.
  const { classroom, students } = await hostForClass(app, ["Ada", "Ben", "Cy"], { lobbyShot: "09-lobby" });
  const shown = [];
  await playToResults(app, students, {
    ask: async (question) => {
      const texts = await Promise.all(students.map((s) => s.waitForText("#qText", /\S/)));
      shown.push(texts[0]);
      assert.ok(texts.every((t) => t === texts[0]), "every phone shows the same question");
      if (question === 0) await shot(students[0].page, "10-phone-question");
      await answerAll(app, students, question);
    },
  });
  assert.deepEqual(shown.slice().sort(), DRAFTED.map((q) => q.question).sort());
  await app.shot("control", "11-results");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
  chat.server.close();
});
