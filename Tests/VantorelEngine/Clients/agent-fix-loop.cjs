// An agent's fix loop through the official TypeScript SDK's client over
// sessions: scan a site, poll until the scan is done, read its issues, have
// the page fixed, then verify the fix against the scan. Prints what it saw
// as one JSON line.
//     node agent-fix-loop.cjs ENDPOINT SITE_URL FIX_URL
const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StreamableHTTPClientTransport } = require('@modelcontextprotocol/sdk/client/streamableHttp.js');

async function call(client, name, args) {
  const result = await client.callTool({ name, arguments: args });
  if (result.isError) {
    throw new Error(`${name} failed: ${JSON.stringify(result.structuredContent)}`);
  }
  return result.structuredContent;
}

async function main() {
  const [endpoint, site, fix] = process.argv.slice(2);
  const transport = new StreamableHTTPClientTransport(new URL(endpoint));
  const client = new Client({ name: 'vantorel-tests', version: '1.0.0' });
  await client.connect(transport);

  const started = await call(client, 'scan_website', { url: site, max_pages: 10, render_javascript: false });
  const polls = [];
  let summary;
  for (let attempt = 0; attempt < 600; attempt += 1) {
    summary = await call(client, 'get_scan_summary', { scan_id: started.scan_id });
    polls.push(summary.status);
    if (summary.status !== 'running') break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const issues = await call(client, 'get_seo_issues', { scan_id: started.scan_id, severity: 'critical' });
  const fixed = await fetch(fix, { method: 'POST' });
  const verified = await call(client, 'verify_urls', { urls: [site], scan_id: started.scan_id });

  await transport.terminateSession();
  await client.close();
  console.log(JSON.stringify({ started, polls, summary, issues, fixStatus: fixed.status, verified }));
}

main().catch((error) => {
  console.error(error && error.stack ? error.stack : String(error));
  process.exit(1);
});
