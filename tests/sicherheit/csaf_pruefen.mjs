// Checks CSAF 2.0 documents with BSI's csaf-validator-lib, offline: its basic set (the strict
// OASIS schema and every mandatory test) and its extended set (the optional tests), none of which
// reach the network. Its informative tests that need no network (all but the URL checks 6.3.6
// and 6.3.7 and the spell check 6.3.8) are printed, as hints, without failing. A file named
// provider-metadata.json is checked against OASIS's provider metadata schema instead
// (provider_json_schema.json beside this script, as OASIS publishes it with CSAF 2.0, whose one
// reference is the CSAF schema that the validator ships).
//
//   node csaf_pruefen.mjs VALIDATOR_ORDNER DATEI...
//
// VALIDATOR_ORDNER is what validator-holen prints. Prints one line per finding, and the status
// 1 if any document has an error or a warning.
import { readFileSync } from 'node:fs'
import { basename, dirname, join } from 'node:path'
import { fileURLToPath, pathToFileURL } from 'node:url'

const [ordner, ...dateien] = process.argv.slice(2)
if (!ordner || dateien.length === 0) {
  console.error('usage: node csaf_pruefen.mjs VALIDATOR_ORDNER DATEI...')
  process.exit(2)
}
const modul = (pfad) =>
  import(pathToFileURL(join(ordner, 'node_modules', pfad)).href)
const lib = (pfad) => modul(join('@secvisogram/csaf-validator-lib', pfad))

const validateStrict = (await lib('validateStrict.js')).default
const extended = await lib('extended.js')
const informativ = Object.entries(await lib('informativeTests.js'))
  .filter(([name]) => !/^informativeTest_6_3_[678]$/.test(name))
  .map(([, test]) => test)
// The validator's own schema compiler, which holds the CSAF schema once its schema test is loaded.
await lib('lib/schemaTests/csaf_2_0.js')
const csafAjv = (await lib('lib/shared/csafAjv.js')).default

const hier = dirname(fileURLToPath(import.meta.url))
const anbieter = csafAjv.compile(
  JSON.parse(readFileSync(join(hier, 'provider_json_schema.json'), 'utf8')),
)

let fehlerhaft = false
for (const datei of dateien) {
  const dokument = JSON.parse(readFileSync(datei, 'utf8'))
  const befunde = []
  if (basename(datei) === 'provider-metadata.json') {
    if (!anbieter(dokument))
      for (const f of anbieter.errors)
        befunde.push(['error', 'provider schema', `${f.instancePath} ${f.message}`])
  } else {
    const ergebnis = await validateStrict(Object.values(extended), dokument)
    for (const test of ergebnis.tests) {
      for (const f of test.errors ?? []) befunde.push(['error', test.name, `${f.instancePath} ${f.message}`])
      for (const f of test.warnings ?? []) befunde.push(['warning', test.name, `${f.instancePath} ${f.message}`])
    }
    const hinweise = await validateStrict(informativ, dokument)
    for (const test of hinweise.tests)
      for (const f of test.infos ?? []) console.log(`${datei}: info ${test.name}: ${f.instancePath} ${f.message}`)
  }
  for (const [art, test, text] of befunde) console.log(`${datei}: ${art} ${test}: ${text}`)
  if (befunde.length > 0) fehlerhaft = true
}
process.exit(fehlerhaft ? 1 : 0)
