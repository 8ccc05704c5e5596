// Compiles every tool's input schema with Ajv in strict mode and checks
// sample arguments against it.
//     node validate-schemas.cjs CASES.json
// CASES.json: {"tools": [...tools/list entries...],
//              "samples": [{"tool": name, "arguments": {...}, "valid": bool}, ...]}
// Prints one JSON line: {"problems": [texts]}.
const fs = require('fs');
const Ajv = require('ajv');

const cases = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const ajv = new Ajv({ strict: true, allErrors: true });
const problems = [];
const validators = {};
for (const tool of cases.tools) {
  try {
    validators[tool.name] = ajv.compile(tool.inputSchema);
  } catch (error) {
    problems.push(`${tool.name}: schema does not compile: ${error.message}`);
  }
}
for (const sample of cases.samples) {
  const validate = validators[sample.tool];
  if (!validate) {
    problems.push(`${sample.tool}: no schema`);
    continue;
  }
  const valid = validate(sample.arguments);
  if (valid !== sample.valid) {
    problems.push(`${sample.tool} ${JSON.stringify(sample.arguments)}: expected ${sample.valid ? 'valid' : 'invalid'}` +
      (valid ? '' : ` (${ajv.errorsText(validate.errors)})`));
  }
}
console.log(JSON.stringify({ problems }));
