import logo from './assets/logo.webp'

// The window's first view: the wordmark on the notebook's paper. The start
// desk and the notebook's screens take its place as they are built.
export function App() {
  return (
    <main className="welcome">
      <div className="welcome-card">
        <img className="welcome-logo" src={logo} alt="" width={96} height={96} />
        <h1 className="wordmark">VELLOQUINE</h1>
        <p className="tagline">a pre-writing notebook for novelists</p>
        <p className="typewriter">Every novel starts somewhere.</p>
      </div>
    </main>
  )
}
