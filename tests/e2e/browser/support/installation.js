'use strict';
// A temporary installation laid out by scripts/install, and the server running over it.
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const sourceDir = process.env.HULM_SOURCE_DIR || path.resolve(__dirname, '../../../..');
const buildDir = process.env.HULM_BUILD_DIR || path.join(sourceDir, 'build');

// A port nobody listens on now: the kernel picks one for a moment and gives it back.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function canConnect(port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

// The variables of ROOT/hulm.env (KEY="value" lines).
function readEnvironment(root) {
  const entries = {};
  for (const line of fs.readFileSync(path.join(root, 'hulm.env'), 'latin1').split('\n')) {
    const match = /^([A-Za-z_][A-Za-z0-9_]*)="?(.*?)"?$/.exec(line.trim());
    if (match) entries[match[1]] = match[2];
  }
  return entries;
}

class Installation {
  // Lays out the installation with an administrator and authentication switched on.
  static async create({ username, password }) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'hulm-browser-'));
    const port = await freePort();
    const tlsPort = await freePort();
    execFileSync('/bin/bash', [path.join(sourceDir, 'scripts/install'), root, '--build', buildDir,
      '--port', String(port), '--admin', username, '--password', password, '--auth', 'on',
      '--tls-port', String(tlsPort), '--tls-self-signed'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
    return new Installation(root, port, tlsPort);
  }

  constructor(root, port, tlsPort) {
    this.root = root;
    this.port = port;
    this.origin = `http://127.0.0.1:${port}`;
    this.tlsPort = tlsPort;
    this.tlsOrigin = `https://127.0.0.1:${tlsPort}`;  // a self-signed certificate
    this.server = null;
  }

  path(...parts) { return path.join(this.root, ...parts); }

  has(relative) { return fs.existsSync(this.path(relative)); }

  mediaRoot() { return this.path('htdocs', 'Media'); }

  // Every value of a setting in cgi-bin/Mervane.cfg (NAME = "value" lines).
  settings(name) {
    const text = fs.readFileSync(this.path('cgi-bin', 'Mervane.cfg'), 'latin1');
    return [...text.matchAll(/^\s*([A-Za-z.]+)\s*=\s*"([^"]*)"/gm)]
      .filter((m) => m[1].toLowerCase() === name.toLowerCase()).map((m) => m[2]);
  }

  log(name) {
    const file = this.path('log', name);
    return fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : '';
  }

  // Starts bin/Hulm -! in bin/ with the installation's environment; resolves once it listens.
  async start() {
    const console = fs.openSync(this.path('console.out'), 'a');
    this.server = spawn(this.path('bin', 'Hulm'), ['-!'], {
      cwd: this.path('bin'),
      env: { ...process.env, ...readEnvironment(this.root) },
      stdio: ['ignore', console, console],
    });
    fs.closeSync(console);
    let exited = false;
    this.server.once('exit', () => { exited = true; });
    const deadline = Date.now() + 10000;
    while (Date.now() < deadline && !exited) {
      if (await canConnect(this.port) && await canConnect(this.tlsPort)) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`the server did not start listening on ${this.port}:\n` +
      fs.readFileSync(this.path('console.out'), 'latin1'));
  }

  // Stops the server (SIGTERM, then SIGKILL after a grace period).
  async stop() {
    const server = this.server;
    this.server = null;
    if (!server || server.exitCode !== null || server.signalCode !== null) return;
    const ended = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGTERM');
    const timer = setTimeout(() => server.kill('SIGKILL'), 3000);
    await ended;
    clearTimeout(timer);
  }
}

module.exports = { Installation, sourceDir, buildDir };
